#pragma once

// Shared set-up of the tests: a fresh session state on a dataframe, with the
// selection defaults of the main window, and the test registry connection.

#include <QChar>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class TTopResult;
struct TSelection;

// Points the settings key at a folder of the test run, so tests never touch
// the user's own settings. InitSession calls it.
void IsolateSettings();

// Creates (or recreates) the session state, applies the selection defaults
// and loads the dataframe's properties.
void InitSession(QChar dataframe = QLatin1Char('1'));
void FreeSession();

// Connects the data module to the test registry (database from the
// environment, "tallion_test" under ./test). Returns the error text, or an
// empty string when the connection works.
QString ConnectTestRegistry();

// Fails the test function with the client's message when the test registry
// cannot be reached.
#define REQUIRE_TEST_REGISTRY()                                 \
    do {                                                        \
        const QString connectError_ = ConnectTestRegistry();    \
        QVERIFY2(connectError_.isEmpty(), qPrintable(connectError_)); \
    } while (0)

// Splits CSV text as RFC 4180 writes it (tallion-cli's output).
QVector<QStringList> ParseCsv(const QString &text);

// The result of a top-N command on a selection; nullptr when the command
// gives another kind of result.
std::shared_ptr<TTopResult> RunTop(const TSelection &selection, const char *item);
// A top-N result's numbers added up per code.
QMap<QString, int> CountsPerCode(const TTopResult &result);
