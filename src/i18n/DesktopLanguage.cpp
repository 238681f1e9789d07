#include "i18n/DesktopLanguage.h"

#include <QLocale>

QString LanguageForUiLanguages(const QStringList& uiLanguages, const QStringList& available)
{
    for (const QString& tag : uiLanguages) {
        // an unknown tag reads as the "C" locale, which names no language
        const QLocale::Language language = QLocale(tag).language();
        if (language == QLocale::AnyLanguage || language == QLocale::C)
            continue;
        const QString name = QLocale::languageToString(language);
        if (available.contains(name))
            return name;
    }
    return QString();
}
