#pragma once

#include "shell/PlaylistRecords.h"

#include <QDialog>
#include <QString>

class QAction;
class QListView;
class QMenu;
class QPushButton;
class QTimer;
class TLanguage;
class TPlaylistModel;

// What ShowFormForSelection returns.
inline constexpr int PlaylistSelectionOK = 1;
inline constexpr int PlaylistSelectionCancel = 2;

// The modal window in which the user ticks the entries of a listed playlist to download. It is
// made once and shown for each listing; its caption and OK button count the ticked entries.
class TPlaylistForm : public QDialog {
    Q_OBJECT
public:
    explicit TPlaylistForm(QWidget* owner);

    // Shows the records; on OK the unticked ones are removed from _PLStringList, which keeps the
    // others in playlist order. Cancel or closing leaves it unchanged.
    int ShowFormForSelection(TPlaylistRecords& _PLStringList, const QString& _AppDataDir, bool _haveImgsFlag,
        const TLanguage& _Language, const QString& _ProxyXMLStr);

    // caption: the title and " [ticked - all]"; OK: "OK [ticked]"
    void UpdatePlaylistCaption();
    void TimerTimer();
    void CheckMenuItemClick();
    void UnCheckMenuItemClick();
    void SelectAllMenuItemClick();
    TPlaylistModel* Rows() const { return Model; }

    QListView* ListBox = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QMenu* PLPopupMenu = nullptr;
    QAction* CheckMenuItem = nullptr;
    QAction* UnCheckMenuItem = nullptr;
    QAction* SelectAllMenuItem = nullptr;
    QTimer* Timer = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ListBoxChangeCheck();
    void InvertSelectedTicks();
    QList<int> SelectedRows() const;

    TPlaylistModel* Model = nullptr;
    QString FormCaption;
    // set by a tick's change, cleared once the caption has followed
    int TimerTag = 0;
};
