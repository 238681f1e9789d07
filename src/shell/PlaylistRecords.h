#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One entry of a listed playlist, as the selection window and playlist mode use it. The values
// come from a site's page: each is kept apart, so that a title can never stand in for the address.
struct TPlaylistRecord {
    QString title;
    QString vurl;
    // empty when the site gives no thumbnail address
    QString imgurl;
    // the thumbnail's file name in temp/pl/ and img/, safe as a file name
    QString imgid;
    // a private entry starts unticked
    bool vchecked = true;
};

using TPlaylistRecords = QList<TPlaylistRecord>;

// The records of the tool's flat listing (one JSON object a line), in playlist order. Lines that
// are not JSON or have no "url" are skipped, and so are deleted entries. haveImgsFlag tells whether
// any record got a thumbnail address.
TPlaylistRecords PlaylistRecordsFromListing(const QByteArray& listing, bool& haveImgsFlag);

// The watch page of a YouTube video id.
QString YouTubeWatchURL(const QString& videoId);
