/*
 * Gives each caption one keyboard mnemonic. MnemonicPosition picks the letter, and WithMnemonics
 * builds the marked text and records that letter, so later captions skip it. Letters are compared
 * in lower case.
 */
#include "windows/Mnemonics.h"

#include <QSet>

namespace {

bool IsWordStart(const QString& text, qsizetype at) { return at == 0 || !text[at - 1].isLetterOrNumber(); }

// The position of the letter to mark: a free word start first, then any free letter; -1 if none.
qsizetype MnemonicPosition(const QString& text, const QSet<QChar>& taken)
{
    qsizetype anyLetter = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Lower-casing makes "S" and "s" one key; spaces and punctuation are never marked, though
        // digits can be.
        if (!c.isLetterOrNumber() || taken.contains(c.toLower()))
            continue;
        if (IsWordStart(text, i))
            return i;
        if (anyLetter < 0)
            anyLetter = i;
    }
    return anyLetter;
}

}

QStringList WithMnemonics(const QStringList& texts, const QString& lettersTaken)
{
    QSet<QChar> taken;
    for (const QChar c : lettersTaken)
        taken.insert(c.toLower());
    QStringList marked;
    for (const QString& text : texts) {
        const qsizetype at = MnemonicPosition(text, taken);
        QString result;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Example with nothing taken: "Save to" gets at 0 and becomes "&Save to"; a later
            // "Size" finds "s" taken, has no free word start, and becomes "S&ize".
            if (i == at)
                result += u'&';
            result += text[i];
            if (text[i] == u'&')
                result += u'&';
        }
        if (at >= 0)
            taken.insert(text[at].toLower());
        marked.append(result);
    }
    return marked;
}
