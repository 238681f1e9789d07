#include "windows/PlaylistModel.h"

#include "net/GetImageFromURLAsync.h"
#include "util/TextFormat.h"

#include <QFileInfo>
#include <QImage>
#include <QPointer>

namespace {

constexpr int FirstFetchTag = 200;
constexpr int RetryFetchTag = 201;

}

void TPlaylistModel::Reset(
    const TPlaylistRecords& records, bool _haveImgsFlag, const QString& thumbnailFolder, const QString& _ProxyXMLStr)
{
    beginResetModel();
    ++Generation;
    Records = &records;
    haveImgsFlag = _haveImgsFlag;
    ThumbnailFolder = thumbnailFolder;
    ProxyXMLStr = _ProxyXMLStr;
    Ticks.assign(size_t(records.size()), 1);
    Ticked = int(records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!records[i].vchecked) {
            Ticks[size_t(i)] = 0;
            --Ticked;
        }
    }
    Pictures.assign(size_t(records.size()), TRowPicture {});
    endResetModel();
}

void TPlaylistModel::Clear()
{
    beginResetModel();
    ++Generation;
    Records = nullptr;
    Ticks.clear();
    Pictures.clear();
    Ticked = 0;
    endResetModel();
}

int TPlaylistModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !Records ? 0 : int(Records->size());
}

QVariant TPlaylistModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(row + 1) + QStringLiteral(".  ") + Records->at(row).title;
    case Qt::ToolTipRole:
        return Records->at(row).title;
    case Qt::CheckStateRole:
        return IsTicked(row) ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool TPlaylistModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::CheckStateRole)
        return false;
    SetTick(index.row(), value.toInt() == Qt::Checked);
    emit TicksChanged();
    return true;
}

Qt::ItemFlags TPlaylistModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

void TPlaylistModel::SetTick(int row, bool ticked)
{
    char& tick = Ticks[size_t(row)];
    if ((tick != 0) == ticked)
        return;
    tick = ticked ? 1 : 0;
    Ticked += ticked ? 1 : -1;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, { Qt::CheckStateRole });
}

void TPlaylistModel::SetTicks(const QList<int>& rows, bool ticked)
{
    for (int row : rows)
        SetTick(row, ticked);
}

void TPlaylistModel::InvertTicks(const QList<int>& rows)
{
    for (int row : rows)
        SetTick(row, !IsTicked(row));
}

const QPixmap* TPlaylistModel::LoadPlaylistThumbnail(int row)
{
    if (!Records || row < 0 || row >= rowCount())
        return nullptr;
    TRowPicture& picture = Pictures[size_t(row)];
    if (!picture.picture.isNull())
        return &picture.picture;
    const TPlaylistRecord& record = Records->at(row);
    // a file being written by its fetch is read once the fetch has reported
    if (record.imgid.isEmpty() || picture.fetching || picture.unreadable)
        return nullptr;

    const QString fileName = ThumbnailFolder + record.imgid;
    if (QFileInfo::exists(fileName)) {
        QImage image;
        if (!image.load(fileName)) {
            picture.unreadable = true;
            return nullptr;
        }
        picture.picture = QPixmap::fromImage(image);
        return &picture.picture;
    }
    if (record.imgurl.isEmpty() || (picture.Tag >= FirstFetchTag && picture.Tag != RetryFetchTag))
        return nullptr;
    picture.Tag = picture.Tag < FirstFetchTag ? FirstFetchTag : picture.Tag + 1;
    picture.fetching = true;
    const QPointer<TPlaylistModel> self(this);
    const int generation = Generation;
    // the fetcher frees itself once it has reported
    auto* fetcher = new TGetImgThread();
    fetcher->StartGetImg(
        row, record.imgurl, record.imgid, ThumbnailFolder, ProxyXMLStr, [self, generation](const QString& resultText) {
            if (self && self->Generation == generation)
                self->PlaylistThumbnailDone(resultText);
        });
    return nullptr;
}

void TPlaylistModel::PlaylistThumbnailDone(const QString& resultText)
{
    bool isNumber = false;
    const int row = GetXMLTagValue(resultText, QStringLiteral("id")).toInt(&isNumber);
    if (!isNumber || row < 0 || row >= rowCount())
        return;
    TRowPicture& picture = Pictures[size_t(row)];
    picture.fetching = false;
    const QString state = GetXMLTagValue(resultText, QStringLiteral("state"));
    if (state == QLatin1String("success")) {
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed, { Qt::DecorationRole });
    } else if (state == QLatin1String("error787")) {
        ++picture.Tag;
    }
}
