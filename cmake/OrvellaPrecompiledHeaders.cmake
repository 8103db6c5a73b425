# Precompiled headers: each layer parses the Qt, QCoro and standard headers
# its files include once, instead of once per file.
#
# The test programs have none. Qt's test module gives each one
# QT_TESTCASE_BUILDDIR and QT_TESTCASE_SOURCEDIR naming its folder, and GCC
# refuses a header built with other values, so they could only share one per
# folder; under the sanitizers such a header saved about two seconds on a test's
# own file but cost half a minute to build, and every file that includes it
# pays several seconds just to load it, the test programs' empty generated moc
# files among them.
#
# Include this before the source folders are added and call
# orvella_precompile_headers() after them.
option(ORVELLA_PCH "Precompile the Qt, QCoro and standard headers" ON)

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
    ${orvella_pch_widgets} <QApplication>)

function(orvella_precompile_headers)
    if(NOT ORVELLA_PCH)
        return()
    endif()
    foreach(layer orvella_model orvella_platform orvella_api orvella_store orvella_kit orvella_app
                  orvella_testsupport)
        if(TARGET ${layer})
            target_precompile_headers(${layer} PRIVATE ${ORVELLA_PCH_${layer}})
        endif()
    endforeach()
endfunction()
