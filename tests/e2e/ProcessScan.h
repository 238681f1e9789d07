#pragma once

#include <QList>
#include <QString>

namespace test {

// The processes whose command line mentions the text, such as a test's own temporary folder: every
// tool run of a test names its files there, so none may be left once the test is done.
QList<qint64> ProcessesMentioning(const QString& text);

}
