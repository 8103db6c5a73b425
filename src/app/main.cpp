// The program's entry: reads the command line and hands over to the shell.

#include "app/program/appidentity.h"
#include "app/program/launch.h"

#include <QApplication>
#include <QCommandLineParser>

using namespace Qt::StringLiterals;

// Turns the command line's positional arguments into a launch request, whose run gives the exit
// code.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Keeps your list of action items."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"url"_s, u"An orvella: link to open."_s, u"[url]"_s);
    // Ends the program here on --help or an unknown option.
    parser.process(app);

    orvella::LaunchRequest request;
    request.busName = orvella::applicationId();
    // Strict parsing makes a malformed argument an invalid QUrl, which still joins the list.
    for (const QString &argument : parser.positionalArguments())
        request.urls.append(QUrl(argument, QUrl::StrictMode));
    return orvella::runOrvella(app, std::move(request));
}
