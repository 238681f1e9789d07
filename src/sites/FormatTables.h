#pragma once

#include <QString>

// YouTube's format numbers: ",itag-label=rank+container," with container codes
// 0 mp4, 1 flv, 3 3gp, 5 webm, 6 m4a, -2 hls. The rank is kept for reference only.
inline constexpr char ITagTable[] = ",5-240p=4+1,6-270p=4+1,17-144p=7+3,18-360p=3+0,22-720p=1+0,34-360p=3+1,"
                                    "35-480p=2+1,36-180p=6+3,37-1080p=0+0,38-3072p=10+0,43-360p=3+5,44-480p=2+5,"
                                    "45-720p=1+5,46-1080p=0+5,82-360p=3+0,83-480p=2+0,84-720p=1+0,85-1080p=0+0,"
                                    "92-240p=4+-2,93-360p=3+-2,94-480p=2+-2,95-720p=1+-2,96-1080p=0+-2,100-360p=3+5,"
                                    "101-480p=2+5,102-720p=1+5,132-240p=4+-2,133-240p=4+0,134-360p=3+0,135-480p=2+0,"
                                    "136-720p=1+0,137-1080p=0+0,138-2160p60=10+0,139-48k=5+6,140-128k=5+6,"
                                    "141-256k=5+6,151-72p=7+-2,160-144p=7+0,167-360p=3+5,168-480p=2+5,"
                                    "169-1080p=0+5,218-480p=2+5,219-144p=7+5,242-240p=4+5,243-360p=3+5,244-480p=2+5,"
                                    "245-480p=2+5,246-480p=2+5,247-720p=1+5,248-1080p=0+5,249-50k=5+5,250-70k=5+5,"
                                    "251-160k=5+5,264-1440p=10+0,266-2160p60=10+0,271-1440p=10+5,272-4320p=11+5,"
                                    "278-144p=7+5,298-720p60=1+0,299-1080p60=0+0,302-720p60=1+5,303-1080p60=0+5,"
                                    "308-1440p60=10+5,313-2160p=10+5,315-2160p60=10+5,330-144p60=7+5,"
                                    "331-240p60=4+5,332-360p60=3+5,333-480p60=2+5,334-720p60=1+5,335-1080p60=0+5,"
                                    "336-1440p60=10+5,337-2160p60=10+5,394-144p=7+0,395-240p=4+0,396-360p=3+0,"
                                    "397-480p=2+0,398-720p=1+0,399-1080p=0+0,400-1440p=10+0,401-2160p=10+0,"
                                    "402-4320p=11+0,571-4320p=11+0,694-144p=7+0,695-240p=4+0,696-360p=3+0,"
                                    "697-480p=2+0,698-720p=1+0,699-1080p=0+0,700-1440p=10+0,701-2160p=10+0,"
                                    "702-4320p=11+0,";

// "1080p60", "128k", ...; empty for an itag not in the table.
QString GetITagLabel(int itag);
// "mp4", "webm", "m4a", "3gp", "flv" or "hls"; empty for an itag not in the table.
QString GetITagContainer(int itag);
// "va" video with audio, "v" video only, "a" audio only.
QString GetITagKind(int itag);
// Short codec name for the quality box ("h264 v&&a", "vp9", "av1 hbr"); empty for none.
QString NormalizeCodecName(const QString& codec, const QString& kind, int itag);
// The text padded with blanks (or cut) so that the quality box's columns line up.
QString PadFormatColumn(const QString& text, int width);
