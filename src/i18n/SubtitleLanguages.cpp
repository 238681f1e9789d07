#include "i18n/SubtitleLanguages.h"

const QList<TSubtitleLang>& SubtitleLangTable()
{
    static const QList<TSubtitleLang> table;
    return table;
}

QString GetSubtitleLangName(const QString&) { return QString(); }

QString GetSubtitleLangCode(const QString&) { return QString(); }

QString GetSubtitleLangNames() { return QString(); }
