/*
 * Keeps one fixed table that pairs subtitle language codes with English names and looks it up in
 * both directions. The table is built once, on the first call of SubtitleLangTable. Every lookup
 * below walks it from the top with an exact, case-sensitive string comparison, so the first
 * matching row decides the answer. Row order is therefore part of the behaviour: it fixes which
 * code a shared name gives back and the order in which GetSubtitleLangNames lists names. Unknown
 * input gives an empty string rather than an error.
 */
#include "i18n/SubtitleLanguages.h"

// Codes are compared as plain text, never parsed as locales. Two-letter codes, three-letter ones
// such as "ceb" or "haw", and script or region tags such as "zh-Hans" and "zh-TW" sit side by
// side.
const QList<TSubtitleLang>& SubtitleLangTable()
{
    // A function-local static is initialised once, and that initialisation is thread-safe in C++11
    // and later, so concurrent first calls build one table; the list then lives until the program
    // ends.
    static const QList<TSubtitleLang> table {
        { QStringLiteral("not use"), QStringLiteral(" ") },
        { QStringLiteral("af"), QStringLiteral("Afrikaans") },
        { QStringLiteral("sq"), QStringLiteral("Albanian") },
        { QStringLiteral("am"), QStringLiteral("Amharic") },
        { QStringLiteral("ar"), QStringLiteral("Arabic") },
        { QStringLiteral("hy"), QStringLiteral("Armenian") },
        { QStringLiteral("az"), QStringLiteral("Azerbaijani") },
        { QStringLiteral("bn"), QStringLiteral("Bangla") },
        { QStringLiteral("eu"), QStringLiteral("Basque") },
        { QStringLiteral("be"), QStringLiteral("Belarusian") },
        { QStringLiteral("bs"), QStringLiteral("Bosnian") },
        { QStringLiteral("bg"), QStringLiteral("Bulgarian") },
        { QStringLiteral("my"), QStringLiteral("Burmese") },
        { QStringLiteral("ca"), QStringLiteral("Catalan") },
        { QStringLiteral("ceb"), QStringLiteral("Cebuano") },
        { QStringLiteral("zh-Hans"), QStringLiteral("Chinese (Simplified)") },
        { QStringLiteral("zh-TW"), QStringLiteral("Chinese (Traditional)") },
        { QStringLiteral("zh-Hant"), QStringLiteral("Chinese (Traditional)") },
        { QStringLiteral("co"), QStringLiteral("Corsican") },
        { QStringLiteral("hr"), QStringLiteral("Croatian") },
        { QStringLiteral("cs"), QStringLiteral("Czech") },
        { QStringLiteral("da"), QStringLiteral("Danish") },
        { QStringLiteral("nl"), QStringLiteral("Dutch") },
        { QStringLiteral("en"), QStringLiteral("English") },
        { QStringLiteral("eo"), QStringLiteral("Esperanto") },
        { QStringLiteral("et"), QStringLiteral("Estonian") },
        { QStringLiteral("fil"), QStringLiteral("Filipino") },
        { QStringLiteral("fi"), QStringLiteral("Finnish") },
        { QStringLiteral("fr"), QStringLiteral("French") },
        { QStringLiteral("gl"), QStringLiteral("Galician") },
        { QStringLiteral("ka"), QStringLiteral("Georgian") },
        { QStringLiteral("de"), QStringLiteral("German") },
        { QStringLiteral("el"), QStringLiteral("Greek") },
        { QStringLiteral("gu"), QStringLiteral("Gujarati") },
        { QStringLiteral("ht"), QStringLiteral("Haitian Creole") },
        { QStringLiteral("ha"), QStringLiteral("Hausa") },
        { QStringLiteral("haw"), QStringLiteral("Hawaiian") },
        { QStringLiteral("iw"), QStringLiteral("Hebrew") },
        { QStringLiteral("hi"), QStringLiteral("Hindi") },
        { QStringLiteral("hmn"), QStringLiteral("Hmong") },
        { QStringLiteral("hu"), QStringLiteral("Hungarian") },
        { QStringLiteral("is"), QStringLiteral("Icelandic") },
        { QStringLiteral("ig"), QStringLiteral("Igbo") },
        { QStringLiteral("id"), QStringLiteral("Indonesian") },
        { QStringLiteral("ga"), QStringLiteral("Irish") },
        { QStringLiteral("it"), QStringLiteral("Italian") },
        { QStringLiteral("ja"), QStringLiteral("Japanese") },
        { QStringLiteral("jv"), QStringLiteral("Javanese") },
        { QStringLiteral("kn"), QStringLiteral("Kannada") },
        { QStringLiteral("kk"), QStringLiteral("Kazakh") },
        { QStringLiteral("km"), QStringLiteral("Khmer") },
        { QStringLiteral("ko"), QStringLiteral("Korean") },
        { QStringLiteral("ku"), QStringLiteral("Kurdish") },
        { QStringLiteral("ky"), QStringLiteral("Kyrgyz") },
        { QStringLiteral("lo"), QStringLiteral("Lao") },
        { QStringLiteral("la"), QStringLiteral("Latin") },
        { QStringLiteral("lv"), QStringLiteral("Latvian") },
        { QStringLiteral("lt"), QStringLiteral("Lithuanian") },
        { QStringLiteral("lb"), QStringLiteral("Luxembourgish") },
        { QStringLiteral("mk"), QStringLiteral("Macedonian") },
        { QStringLiteral("mg"), QStringLiteral("Malagasy") },
        { QStringLiteral("ms"), QStringLiteral("Malay") },
        { QStringLiteral("ml"), QStringLiteral("Malayalam") },
        { QStringLiteral("mt"), QStringLiteral("Maltese") },
        { QStringLiteral("mi"), QStringLiteral("Maori") },
        { QStringLiteral("mr"), QStringLiteral("Marathi") },
        { QStringLiteral("mn"), QStringLiteral("Mongolian") },
        { QStringLiteral("ne"), QStringLiteral("Nepali") },
        { QStringLiteral("no"), QStringLiteral("Norwegian") },
        { QStringLiteral("ny"), QStringLiteral("Nyanja") },
        { QStringLiteral("ps"), QStringLiteral("Pashto") },
        { QStringLiteral("fa"), QStringLiteral("Persian") },
        { QStringLiteral("pl"), QStringLiteral("Polish") },
        { QStringLiteral("pt"), QStringLiteral("Portuguese") },
        { QStringLiteral("pa"), QStringLiteral("Punjabi") },
        { QStringLiteral("ro"), QStringLiteral("Romanian") },
        { QStringLiteral("ru"), QStringLiteral("Russian") },
        { QStringLiteral("sm"), QStringLiteral("Samoan") },
        { QStringLiteral("gd"), QStringLiteral("Scottish Gaelic") },
        { QStringLiteral("sr"), QStringLiteral("Serbian") },
        { QStringLiteral("sn"), QStringLiteral("Shona") },
        { QStringLiteral("sd"), QStringLiteral("Sindhi") },
        { QStringLiteral("si"), QStringLiteral("Sinhala") },
        { QStringLiteral("sk"), QStringLiteral("Slovak") },
        { QStringLiteral("sl"), QStringLiteral("Slovenian") },
        { QStringLiteral("so"), QStringLiteral("Somali") },
        { QStringLiteral("st"), QStringLiteral("Southern Sotho") },
        { QStringLiteral("es"), QStringLiteral("Spanish") },
        { QStringLiteral("su"), QStringLiteral("Sundanese") },
        { QStringLiteral("sw"), QStringLiteral("Swahili") },
        { QStringLiteral("sv"), QStringLiteral("Swedish") },
        { QStringLiteral("tg"), QStringLiteral("Tajik") },
        { QStringLiteral("ta"), QStringLiteral("Tamil") },
        { QStringLiteral("te"), QStringLiteral("Telugu") },
        { QStringLiteral("th"), QStringLiteral("Thai") },
        { QStringLiteral("tr"), QStringLiteral("Turkish") },
        { QStringLiteral("uk"), QStringLiteral("Ukrainian") },
        { QStringLiteral("ur"), QStringLiteral("Urdu") },
        { QStringLiteral("uz"), QStringLiteral("Uzbek") },
        { QStringLiteral("vi"), QStringLiteral("Vietnamese") },
        { QStringLiteral("cy"), QStringLiteral("Welsh") },
        { QStringLiteral("fy"), QStringLiteral("Western Frisian") },
        { QStringLiteral("xh"), QStringLiteral("Xhosa") },
        { QStringLiteral("yi"), QStringLiteral("Yiddish") },
        { QStringLiteral("yo"), QStringLiteral("Yoruba") },
        { QStringLiteral("zu"), QStringLiteral("Zulu") },
    };
    // Returned by const reference, so every caller sees the same list without a copy.
    return table;
}

QString GetSubtitleLangName(const QString& code)
{
    // the code may arrive as a quoted JSON key
    QString bare = code;
    // Each end loses at most one quote, and each end is checked on its own: "\"de\"" and "\"de"
    // both become "de", while "\"\"de\"\"" becomes "\"de\"", which no row matches.
    if (bare.startsWith(QLatin1Char('"')))
        bare.remove(0, 1);
    // A lone "\"" is emptied by the first step, so this test sees an empty string and does
    // nothing; the empty code then matches no row.
    if (bare.endsWith(QLatin1Char('"')))
        bare.chop(1);
    for (const TSubtitleLang& row : SubtitleLangTable()) {
        // Case matters, so "DE" or "zh-hans" finds nothing. "not use" gives the single blank of
        // row 0.
        if (row.Code == bare)
            return row.Name;
    }
    // A null QString for any code not in the table, the empty one included.
    return QString();
}

QString GetSubtitleLangCode(const QString& name)
{
    for (const TSubtitleLang& row : SubtitleLangTable()) {
        // The name must match exactly, parentheses and case included. Because rows are scanned
        // from the top, "Chinese (Traditional)" always returns "zh-TW", never "zh-Hant", and " "
        // returns "not use".
        if (row.Name == name)
            return row.Code;
    }
    // No name in the table is empty, so an empty name always ends here with a null string.
    return QString();
}

QString GetSubtitleLangNames()
{
    QString names;
    // Every row contributes, row 0 and both "Chinese (Traditional)" rows included. The text
    // therefore starts with " \r\nAfrikaans\r\n", lists that one name twice and ends with CR LF
    // after "Zulu".
    for (const TSubtitleLang& row : SubtitleLangTable())
        names += row.Name + QLatin1String("\r\n");
    return names;
}
