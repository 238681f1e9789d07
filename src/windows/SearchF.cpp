#include "windows/SearchF.h"

#include "i18n/TextPattern.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace {

constexpr int ClientWidth = 299;
constexpr int ClientHeight = 46;

}

TSearchForm::TSearchForm(QWidget* owner, ISearchTarget& target)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Target(target)
{
    setObjectName(QStringLiteral("SearchForm"));
    setFixedSize(ClientWidth, ClientHeight);

    SearchEdit = new QLineEdit(this);
    SearchEdit->setGeometry(8, 8, 177, 22);
    SearchEdit->installEventFilter(this);
    connect(SearchEdit, &QLineEdit::textChanged, this, &TSearchForm::SearchEditChange);

    DownButton = new QToolButton(this);
    DownButton->setGeometry(192, 8, 27, 22);
    DownButton->setIcon(QIcon::fromTheme(QStringLiteral("go-down-search"),
        QIcon::fromTheme(QStringLiteral("go-down"), style()->standardIcon(QStyle::SP_ArrowDown))));
    DownButton->setAutoRaise(true);
    // the name the main window's menu gives the same command
    DownButton->setToolTip(QStringLiteral("Search Next"));
    DownButton->setAccessibleName(DownButton->toolTip());
    connect(DownButton, &QToolButton::clicked, this, [this] { Target.PressF3(); });

    CountLabel = new QLabel(this);
    CountLabel->setGeometry(218, 10, 73, 22);
    CountLabel->setAlignment(Qt::AlignCenter);
    // the pattern comes from a language file a user may edit
    CountLabel->setTextFormat(Qt::PlainText);
    CountLabel->setObjectName(QStringLiteral("CountLabel"));
}

void TSearchForm::ShowSearchForm(int leftPos, int topPos)
{
    move(leftPos, topPos);
    UpdateInfoOnForm();
    show();
    raise();
    activateWindow();
    SearchEdit->setFocus();
    SearchEdit->selectAll();
    if (!SearchEdit->text().isEmpty())
        SearchEditChange();
}

void TSearchForm::UpdateInfoOnForm()
{
    CountLabel->setText(FillTextPattern(LNG_SEARCH_RESULT,
        { QString::number(Target.SearchResultIndex()), QString::number(Target.SearchResultCount()) }));
}

void TSearchForm::SearchEditChange()
{
    Target.SetSearchString(SearchEdit->text());
    UpdateInfoOnForm();
}

bool TSearchForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SearchEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Target.PressF3();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TSearchForm::closeEvent(QCloseEvent* event)
{
    Target.SetSearchString(QString());
    QWidget::closeEvent(event);
}
