#pragma once

#include <QList>
#include <QString>

struct TSubtitleLang {
    QString Code;
    QString Name;
};

// Row 0 is "not use" with the blank name that stands for no subtitles; two codes share
// "Chinese (Traditional)".
const QList<TSubtitleLang>& SubtitleLangTable();

// Exact match on the code (a quoted JSON key is accepted); empty when unknown.
QString GetSubtitleLangName(const QString& code);
// Exact match on the name, first row wins; empty when unknown.
QString GetSubtitleLangCode(const QString& name);
// Every name in table order, each followed by CR LF.
QString GetSubtitleLangNames();
