#pragma once

#include <QString>
#include <QStringList>

// No installer asks for a language on Linux, so a first run starts in the desktop's language.
// Language files are named after their language in English ("German", "Chinese"). Given the
// desktop's interface languages, most wanted first, as QLocale::uiLanguages() gives them
// ("de-DE", "zh-Hans-CN"), the name of the first one among the available language names; empty
// when none is.
QString LanguageForUiLanguages(const QStringList& uiLanguages, const QStringList& available);
