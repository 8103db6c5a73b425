# Precompiled headers: each layer parses the Qt, QCoro and standard headers
# its files include once, instead of once per file. The test programs all
# reuse the one of the test support library, which holds the headers of
# every layer plus QtTest.
#
# Include this before the source folders are added and call
# orvella_precompile_headers() after them: it walks the targets that exist
# then, so a new test program needs nothing of its own.
option(ORVELLA_PCH "Precompile the Qt, QCoro and standard headers" ON)

if(ORVELLA_PCH)
    # A precompiled header is only used with the code-generation flags it
    # was built with. Libraries are compiled with -fPIC, executables (Qt
    # asks for position-independent code) with -fPIE; compiling executables
    # with -fPIC too lets the test programs reuse the test support library's
    # header. PIC code links into a PIE executable unchanged.
    set(CMAKE_CXX_COMPILE_OPTIONS_PIE "${CMAKE_CXX_COMPILE_OPTIONS_PIC}")
endif()

set(orvella_pch_core
    <algorithm> <array> <chrono> <cstddef> <functional> <memory> <optional>
    <string_view> <tuple> <type_traits> <utility> <variant> <vector>
    <QByteArray> <QDate> <QDateTime> <QHash> <QJsonArray> <QJsonDocument>
    <QJsonObject> <QJsonValue> <QList> <QLocale> <QObject> <QString>
    <QStringList> <QTimeZone> <QUrl>)
set(orvella_pch_async <QPointer> <QTimer> <QCoroTask>)
set(orvella_pch_dbus <QDBusConnection> <QDBusMessage> <QDBusPendingCall>)
set(orvella_pch_network <QNetworkAccessManager> <QNetworkReply> <QNetworkRequest>)
set(orvella_pch_widgets
    <QAbstractButton> <QColor> <QEvent> <QFont> <QHBoxLayout> <QLabel>
    <QLineEdit> <QPainter> <QPainterPath> <QPalette> <QPushButton>
    <QVBoxLayout> <QWidget>)

set(ORVELLA_PCH_orvella_model ${orvella_pch_core})
set(ORVELLA_PCH_orvella_platform ${orvella_pch_core} ${orvella_pch_async} ${orvella_pch_dbus})
set(ORVELLA_PCH_orvella_api ${orvella_pch_core} ${orvella_pch_async} ${orvella_pch_network})
set(ORVELLA_PCH_orvella_store ${orvella_pch_core} ${orvella_pch_async} ${orvella_pch_network})
set(ORVELLA_PCH_orvella_kit ${orvella_pch_core} ${orvella_pch_widgets} <QPointer> <QTimer>)
set(ORVELLA_PCH_orvella_app ${orvella_pch_core} ${orvella_pch_async} ${orvella_pch_network}
    ${orvella_pch_widgets} <QMessageBox> <QMouseEvent> <QStyledItemDelegate> <QToolButton>)
set(ORVELLA_PCH_orvella_testsupport ${orvella_pch_core} ${orvella_pch_async} ${orvella_pch_network}
    ${orvella_pch_widgets} <QApplication> <QSignalSpy> <QTest>)

# Every target defined in <dir> and the folders below it.
function(orvella_targets_below dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir ${subdirs})
        orvella_targets_below("${subdir}" below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(orvella_precompile_headers)
    if(NOT ORVELLA_PCH)
        return()
    endif()
    foreach(donor orvella_model orvella_platform orvella_api orvella_store orvella_kit orvella_app
                  orvella_testsupport)
        if(TARGET ${donor})
            target_precompile_headers(${donor} PRIVATE ${ORVELLA_PCH_${donor}})
        endif()
    endforeach()
    if(NOT TARGET orvella_testsupport)
        return()
    endif()
    orvella_targets_below("${PROJECT_SOURCE_DIR}" targets)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        get_target_property(links ${target} LINK_LIBRARIES)
        get_target_property(own ${target} PRECOMPILE_HEADERS)
        if(NOT type STREQUAL "EXECUTABLE" OR own OR NOT links)
            continue()
        endif()
        if("orvella_testsupport" IN_LIST links OR "orvella_app_testsupport" IN_LIST links)
            target_precompile_headers(${target} REUSE_FROM orvella_testsupport)
        endif()
    endforeach()
endfunction()
