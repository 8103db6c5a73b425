// Texts that JSON readers easily get wrong, and records with every kind of
// fault, each with a name.

#include "jsonreadercases.h"

using namespace Qt::StringLiterals;

namespace orvella::jsonreadercases {

namespace {

// Wraps a single 1 in the given number of levels: depth 2 gives {"a":{"a":1}} for braces and [[1]]
// for brackets. An object needs a key at each level, hence the longer opener.
QByteArray nested(int depth, char open, char close)
{
    QByteArray text;
    for (int i = 0; i < depth; ++i)
        text += open == '{' ? QByteArray("{\"a\":") : QByteArray(1, open);
    text += "1";
    text += QByteArray(depth, close);
    return text;
}

// Alternates arrays and objects, starting with an array: depth 3 gives [{"k":[null]}].
QByteArray mixedNesting(int depth)
{
    QByteArray text;
    for (int i = 0; i < depth; ++i)
        text += i % 2 == 0 ? "[" : "{\"k\":";
    text += "null";
    // Runs backwards because the innermost level closes first. At depth 1024 the last one opened
    // is an object, so the closers must begin with a brace.
    for (int i = depth - 1; i >= 0; --i)
        text += i % 2 == 0 ? "]" : "}";
    return text;
}

} // namespace

// Builds a complete, valid item with room for extra fields before and after the fixed ones. A
// non-empty head must end with a comma and a non-empty tail must start with one. Repeating a fixed
// key in either gives the item that key twice, and the choice of head or tail decides which value
// comes first.
QByteArray item(const QByteArray &head, const QByteArray &tail)
{
    // In a raw literal the \n of the note stays a backslash and a letter, so the JSON holds an
    // escape and not a bare line feed.
    return "{" + head +
        R"("id":"i1","title":"Call Ann","note":"Line one\nline two","section":"action","channel":"email",)"
        R"("source":"mail","due":"2025-06-01","priority":"high","flagged":true,)"
        R"("links":[{"label":"Doc","url":"https://example.com/a?b=c"}],"status":"open","origin":"user",)"
        R"("initiated":"human","shared":{"with":"Bo","state":"pending"},"created_at":"2025-05-30T08:12:45Z")" +
        tail + "}";
}

// The caller puts the commas between items, and rest must start with a comma unless it is empty.
// The rows of records() edit this text by exact match, so its spacing and key order matter to
// them.
QByteArray document(const QByteArray &items, const QByteArray &rest)
{
    return R"({"schema_version":3,"items":[)" + items +
        R"(],"rejections":[],"rules":[],"suppressions":[],"focus":["a"],"settings":{"hide_done":false})" +
        rest + "}";
}

// Each row is a name and its bytes, without a verdict, so valid and broken texts stand side by
// side. The bytes are often spelled with C++ escapes, because a raw literal cannot express
// arbitrary byte values.
QList<Case> plainJson()
{
    QList<Case> cases;
    const auto row = [&cases](const QString &name, const QByteArray &bytes) {
        cases.append({name, bytes});
    };
    // Escapes
    row(u"all escapes"_s, R"(["\"\\\/\b\f\n\r\t"])");
    // The last escape is a backslash and the digit zero, not a NUL byte.
    row(u"unknown escapes stand for their byte"_s, "[\"\\a\\q\\'\\ \\0\"]");
    row(u"escaped high byte"_s, "[\"\\\xFF\"]");
    // The backslash takes the lead byte C3 with it, which leaves A9 as a continuation byte with
    // nothing to continue.
    row(u"escaped lead byte cuts a sequence"_s, "[\"\\\xC3\xA9\"]");
    row(u"unicode escapes"_s, R"(["\u0041\u00e9\u00E9\u4e2d\uFFFF"])");
    row(u"non-hex unicode escape"_s, R"(["\u00zz"])");
    // Only two digits come before the closing quote. A reader that blindly takes four characters
    // would swallow the quote and the bracket as well.
    row(u"short unicode escape"_s, R"(["\u12"])");
    // The text ends inside the escape, so the remaining length has to be checked before the digits
    // are read.
    row(u"unicode escape at the end"_s, "[\"\\u12");
    row(u"backslash at the end"_s, "[\"\\");
    // Surrogates
    row(u"surrogate pair"_s, R"(["\ud83d\ude00"])");
    row(u"lone high surrogate"_s, R"(["\ud800"])");
    row(u"lone low surrogate"_s, R"(["\udc00x"])");
    // Order matters: D83D followed by DE00 joins to U+1F600, while this way round both halves
    // stand alone.
    row(u"pair reversed"_s, R"(["\ude00\ud83d"])");
    row(u"high then a letter"_s, R"(["\ud83dA"])");
    // Nothing characters
    row(u"escaped nul"_s, R"(["a\u0000b"])");
    // The length is passed because a plain C string would end at the NUL: bracket, quote, a, NUL,
    // b, quote and bracket make 7 bytes.
    row(u"raw nul"_s, QByteArray("[\"a\0b\"]", 7));
    row(u"raw control characters"_s, "[\"\x01\x1f\t\n\"]");
    // UTF-8
    row(u"two three and four bytes"_s, "[\"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\"]");
    row(u"overlong two bytes"_s, "[\"\xC0\x80\"]");
    // C1 BF would decode to 7F, which fits in one byte. UTF-8 allows only the shortest form.
    row(u"overlong C1"_s, "[\"\xC1\xBF\"]");
    row(u"overlong three bytes"_s, "[\"\xE0\x80\x80\"]");
    row(u"overlong four bytes"_s, "[\"\xF0\x80\x80\x80\"]");
    // These bytes would decode to U+D800, half of a surrogate pair, which UTF-8 must not encode.
    row(u"encoded surrogate"_s, "[\"\xED\xA0\x80\"]");
    // Would decode to U+110000, the first value past the end of Unicode. The lead byte F4 is
    // itself legal, so the second byte has to be checked too.
    row(u"beyond U+10FFFF"_s, "[\"\xF4\x90\x80\x80\"]");
    row(u"lead F5"_s, "[\"\xF5\x80\x80\x80\"]");
    row(u"lone continuation"_s, "[\"\x80\"]");
    // Two bytes of a three-byte character, then the quote. A reader that skips by the length the
    // lead byte promises would step over the end of the string.
    row(u"cut sequence"_s, "[\"\xE4\xB8\"]");
    row(u"cut at the end"_s, "[\"\xE4\xB8");
    // U+FFFF and U+FDD0 are noncharacters, yet their encoding is well formed.
    row(u"noncharacter"_s, "[\"\xEF\xBF\xBF\xEF\xB7\x90\"]");
    row(u"byte order mark inside"_s, "[\"\xEF\xBB\xBFx\"]");
    // E9 is é in Latin-1 but announces a three-byte character in UTF-8, and a quote follows
    // instead.
    row(u"latin-1 text"_s, "[\"caf\xE9\"]");
    // Numbers
    for (const char *number : {"0",
                               "-0",
                               "1.0",
                               "1.5",
                               "1e2",
                               "1E+2",
                               "1e-2",
                               "-",
                               "-a",
                               "01",
                               "1.",
                               ".5",
                               "-.5",
                               "1e",
                               "1e+",
                               "9223372036854775807",
                               "9223372036854775808",
                               "-9223372036854775808",
                               "-9223372036854775809",
                               "1e400",
                               "-1e400",
                               "1.7976931348623157e308",
                               "4.9e-324",
                               "1e-400",
                               "0.000",
                               "-0.0",
                               "123456789012345678901234567890",
                               "00",
                               "+1",
                               "0x10",
                               "1.0e0",
                               "2.50",
                               "9007199254740993",
                               "1e18",
                               "9.223372036854775807e18",
                               "NaN",
                               "Infinity",
                               "-Infinity"}) {
        // Every spelling is tried twice: here a bracket ends the number, in the next row the text
        // itself does. The list includes the edges of signed 64-bit integers and 9007199254740993,
        // which is 2^53 + 1 and rounds to 9007199254740992 as a double.
        row(u"number "_s + QLatin1StringView(number), "[" + QByteArray(number) + "]");
        // The object is never closed, so this text is malformed even when the number is good.
        row(u"number at the end "_s + QLatin1StringView(number), "{\"n\":" + QByteArray(number));
    }
    // Literals
    for (const char *literal : {"true", "false", "null", "tru", "nul", "fals", "True", "nulll", "nullx"})
        row(u"literal "_s + QLatin1StringView(literal), "[" + QByteArray(literal) + "]");
    row(u"literal at the end"_s, "[true");
    row(u"null at the end"_s, "{\"a\":null");
    // Structure
    row(u"empty object"_s, "{}");
    row(u"empty array"_s, "[ ]");
    row(u"nested empties"_s, R"({"a":{},"b":[],"c":[{}, []]})");
    row(u"trailing comma in array"_s, "[1,]");
    row(u"trailing comma in object"_s, R"({"a":1,})");
    row(u"missing comma"_s, R"({"a":1 "b":2})");
    row(u"missing colon"_s, R"({"a" 1})");
    row(u"comma for a value"_s, R"({"a":,1})");
    row(u"double comma"_s, "[1,,2]");
    row(u"leading comma"_s, "[,1]");
    row(u"empty key"_s, R"({"":1})");
    row(u"key not a string"_s, "{a:1}");
    row(u"duplicate keys"_s, R"({"a":1,"b":2,"a":3})");
    row(u"duplicate through an escape"_s, R"({"id":"x","\u0069d":"y"})");
    // Tells replacing from merging: the object under the repeated key holds either y alone or both
    // x and y.
    row(u"duplicate nested"_s, R"({"a":{"x":1},"a":{"y":2}})");
    row(u"all whitespace"_s, " \t\r\n{ \t\r\n\"a\" \t\r\n: \t\r\n[ \t\r\n1 \t\r\n, \t\r\n2 ] } \t\r\n");
    // The C function isspace() accepts a form feed, but JSON allows only space, tab, line feed and
    // carriage return.
    row(u"form feed is not whitespace"_s, "{\f}");
    row(u"no-break space is not whitespace"_s, "{\xC2\xA0}");
    row(u"byte order mark"_s, "\xEF\xBB\xBF{\"a\":1}");
    row(u"byte order mark then space"_s, "\xEF\xBB\xBF {}");
    row(u"two byte order marks"_s, "\xEF\xBB\xBF\xEF\xBB\xBF{}");
    row(u"byte order mark alone"_s, "\xEF\xBB\xBF");
    row(u"byte order mark before three bytes"_s, "\xEF\xBB\xBF[1]");
    // The mark no longer comes first here, so skipping it at the start of the text does not help.
    row(u"space then byte order mark"_s, " \xEF\xBB\xBF{}");
    row(u"top-level number"_s, "1");
    row(u"top-level string"_s, "\"x\"");
    row(u"top-level null"_s, "null");
    row(u"empty text"_s, "");
    row(u"whitespace only"_s, "  \n");
    row(u"garbage after"_s, "{}x");
    row(u"whitespace after"_s, "{} \n\t\r");
    row(u"two documents"_s, "{}{}");
    // As above, the length keeps the NUL that a C string would lose.
    row(u"nul after"_s, QByteArray("{}\0", 3));
    row(u"string ends the text"_s, "[\"a\"");
    row(u"object cut after key"_s, "{\"a\"");
    row(u"object cut after colon"_s, "{\"a\":");
    row(u"unclosed array"_s, "[1,2");
    row(u"unclosed object"_s, "{\"a\":1");
    row(u"wrong closer"_s, "[1}");
    row(u"wrong closer object"_s, "{\"a\":1]");
    row(u"stray closer"_s, "]");
    // Depth: Qt stops at 1024 levels
    row(u"objects 1024 deep"_s, nested(1024, '{', '}'));
    // One level more than the row before, so the pair straddles the limit. The number inside adds
    // no level.
    row(u"objects 1025 deep"_s, nested(1025, '{', '}'));
    row(u"arrays 1024 deep"_s, nested(1024, '[', ']'));
    row(u"arrays 1025 deep"_s, nested(1025, '[', ']'));
    row(u"mixed 1024 deep"_s, mixedNesting(1024));
    // Has 513 arrays and 512 objects. Counting the two kinds separately would stay under the
    // limit, so this row needs one shared depth.
    row(u"mixed 1025 deep"_s, mixedNesting(1025));
    return cases;
}

// Texts for readers that fill typed records. Many rows leave the good field in place and repeat
// its key in the tail with a bad value, so what they test depends on which of two equal keys
// counts. The rows with a bad and a good title in both orders cover that question directly.
QList<Case> records()
{
    QList<Case> cases;
    const auto row = [&cases](const QString &name, const QByteArray &bytes) {
        cases.append({name, bytes});
    };
    row(u"valid item"_s, item());
    row(u"valid document"_s, document(item() + "," + item()));
    row(u"keys in another order"_s,
        R"({"title":"T","id":"i","links":[],"status":"done","origin":"ai",)"
        R"("section":"note","channel":"self","priority":"low","created_at":"x"})");
    // Unknown keys stand both before and after the known ones. Their nested values must be skipped
    // whole for the reader to find the next key.
    row(u"unknown keys with deep values"_s,
        item(R"("zz":{"a":[1,{"b":null}],"c":"\u00e9"},)", R"(,"yy":[[]])"));
    row(u"required key missing"_s, R"({"id":"i","links":[],"status":"open"})");
    row(u"required key null"_s, item({}, R"(,"title":null)"));
    row(u"title a number"_s, item({}, R"(,"title":5)"));
    row(u"flagged a string"_s, item({}, R"(,"flagged":"yes")"));
    row(u"links an object"_s, item({}, R"(,"links":{})"));
    row(u"links with a null"_s, item({}, R"(,"links":[{"label":"a","url":"b"},null])"));
    row(u"unknown priority"_s, item({}, R"(,"priority":"urgent")"));
    row(u"priority a number"_s, item({}, R"(,"priority":3)"));
    row(u"section in capitals"_s, item({}, R"(,"section":"Action")"));
    row(u"section escaped"_s, item({}, R"(,"section":"\u0061ction")"));
    row(u"enum with escaped quote"_s, item({}, R"(,"section":"act\"ion")"));
    row(u"escaped key"_s, item({}, R"(,"\u0074itle":"Other")"));
    row(u"bad then good"_s, item(R"("title":5,)", {}));
    row(u"good then bad"_s, item({}, R"(,"title":[])"));
    row(u"optional value then null"_s, item({}, R"(,"note":null)"));
    // The fixed note follows the null from the head, the reverse of the row before.
    row(u"optional null then value"_s, item(R"("note":null,)", {}));
    row(u"optional of the wrong type"_s, item({}, R"(,"note":7)"));
    row(u"required value then null"_s, item({}, R"(,"id":null)"));
    // Two faults in one item, flagged at the front and id at the end, so the row shows which of
    // them is reported.
    row(u"fault first in table order, last in the text"_s, item(R"("flagged":1,)", R"(,"id":2)"));
    // The stray x comes after the closing brace. A reader that checks types as it goes meets the
    // title first, while one that parses everything beforehand meets the syntax error first.
    row(u"fault in a record and a syntax error after it"_s, item({}, R"(,"title":5)") + " x");
    row(u"fault in a record and bad UTF-8 after it"_s, item({}, ",\"title\":5,\"z\":\"\xC0\x80\""));
    // The faults sit at indexes 1 and 4 and differ in kind, an unknown status and a numeric id, so
    // a report shows which item it means.
    row(u"faults in the second and fifth items"_s,
        document(item() + "," + item({}, R"(,"status":"x")") + "," + item() + "," + item() + "," +
                 item({}, R"(,"id":1)")));
    row(u"null item"_s, document(item() + ",null"));
    row(u"item an array"_s, document("[]"));
    row(u"array for a record"_s, "[" + item() + "]");
    // replace() changes nothing when the pattern is absent, so if document() spelled this part
    // differently, the row would quietly turn into a plain valid document. The same goes for the
    // rows below that use it.
    row(u"schema version fraction"_s,
        document(item()).replace("\"schema_version\":3", "\"schema_version\":1.5"));
    // 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds.
    row(u"schema version too large"_s,
        document({}).replace("\"schema_version\":3", "\"schema_version\":9223372036854775808"));
    row(u"schema version 1e20"_s, document({}).replace("\"schema_version\":3", "\"schema_version\":1e20"));
    // A whole number written with a fraction, as against 1.5 above, which has no integer value.
    row(u"schema version 1.0"_s, document({}).replace("\"schema_version\":3", "\"schema_version\":1.0"));
    row(u"schema version 1e2"_s, document({}).replace("\"schema_version\":3", "\"schema_version\":1e2"));
    row(u"schema version -0"_s, document({}).replace("\"schema_version\":3", "\"schema_version\":-0"));
    row(u"schema version a string"_s,
        document({}).replace("\"schema_version\":3", "\"schema_version\":\"3\""));
    // The comma before the key goes with it, because settings comes last. In the next row focus
    // has a key after it, so there the comma behind it goes. Either way the text stays valid JSON
    // and only the key is missing.
    row(u"no settings"_s, document({}).replace(R"(,"settings":{"hide_done":false})", ""));
    row(u"no focus"_s, document({}).replace(R"("focus":["a"],)", ""));
    // Only the value is swapped and the key stays, which sets a null apart from a missing key.
    row(u"null settings"_s, document({}).replace(R"({"hide_done":false})", "null"));
    row(u"settings a list"_s, document({}).replace(R"({"hide_done":false})", "[]"));
    row(u"focus with a number"_s, document({}).replace(R"(["a"])", R"(["a",1])"));
    row(u"byte order mark before a record"_s, "\xEF\xBB\xBF" + item());
    // A full rule with a nested condition. Its apply_count is written 1.0, a whole number in
    // fractional form.
    row(u"rule"_s,
        R"({"id":"r","status":"active","action":"suppress","match":{"op":"all","conditions":)"
        R"([{"field":"title","op":"contains","value":["a"]}]},"params":{},"reason":"x",)"
        R"("origin":{"from":"user","rejection_ids":[],"count":2},"created_by":"user",)"
        R"("created_at":"a","updated_at":"b","apply_count":1.0})");
    // The item inside has only a title, section and priority, far fewer fields than item() writes.
    row(u"delta"_s,
        R"({"kind":"add","reason":"R","item":{"title":"T","section":"action","priority":"high"}})");
    row(u"delta of an unknown kind"_s, R"({"kind":"teleport","x":1})");
    return cases;
}

} // namespace orvella::jsonreadercases
