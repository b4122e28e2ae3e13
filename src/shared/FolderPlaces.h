#pragma once

#include <QList>
#include <QString>

namespace vestrel::shared {

// A place the folder picker's place list offers: the home folder, the file-system root and
// mounted media, each with the folder it starts at.
struct FolderPlace
{
    QString label;
    QString path;
};

QList<FolderPlace> FolderPlaces();

// A place that cannot be listed (a removed stick, a folder without read access).
bool PlaceReadable(const QString &path);

// The message for a place that cannot be read.
QString PlaceUnavailableMessage(const QString &place);

// A folder text ending in the separator, so the user types the new folder's name after it.
QString WithTrailingSeparator(const QString &folder);
// A folder text without separators at its end ("/" stays itself).
QString WithoutTrailingSeparator(QString folder);

enum class MakeFolderResult {
    Made,
    Unusable, // exists already, or may not be made there
    Invalid,  // no such parent folder, or not a path at all
};

// Makes one folder (its parent must exist).
[[nodiscard]] MakeFolderResult MakeFolder(const QString &path);

} // namespace vestrel::shared
