#pragma once

#include <QString>
#include <QStringList>

// Fills the "%s" and "%d" of a language text with the arguments in order ("%%" is a percent
// sign). The texts come from files a user may edit, so a placeholder without an argument gives
// nothing and arguments without a placeholder are dropped, rather than anything worse.
QString FillTextPattern(const QString& pattern, const QStringList& arguments);
