#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

// What the search window asks of the list it searches: the main window marks and counts the
// matching rows and keeps the current match.
class ISearchTarget {
public:
    virtual ~ISearchTarget() = default;
    virtual void SetSearchString(const QString& _searchString) = 0;
    virtual void PressF3() = 0;
    virtual int SearchResultCount() const = 0;
    virtual int SearchResultIndex() const = 0; // 1-based number of the current match, 0 for none
};

// The small floating search window: a text field, a "next" button and "current of count". It
// holds no search of its own. Closing it ends the search in the list but keeps the text, so
// that showing it again searches again at once.
class TSearchForm : public QWidget {
    Q_OBJECT
public:
    TSearchForm(QWidget* owner, ISearchTarget& target);

    // Places the window's top-left corner, shows it with the focus in the text field and re-runs
    // an earlier search.
    void ShowSearchForm(int leftPos, int topPos);
    void UpdateInfoOnForm();

    // The pattern of the count, with two "%d": the current match and the number of matches.
    QString LNG_SEARCH_RESULT;

    QLineEdit* SearchEdit = nullptr;
    QToolButton* DownButton = nullptr;
    QLabel* CountLabel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SearchEditChange();

    ISearchTarget& Target;
};
