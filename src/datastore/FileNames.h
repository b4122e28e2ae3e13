#pragma once

#include <QString>

#include <array>
#include <optional>

namespace vestrel::datastore {

// The names of the program's database files, and finding them in a folder. A file name is matched without
// regard to case everywhere ("Ministry.Mdb", "MINISTRY.MDB" and "Ministry.mdb" are one file), as the database
// layer opens them; every check or copy that looks at the file system finds them through here.

// The five data files of the data folder, by what they hold.
enum class DataFile { Parish, Sacrament, Applicant, Lookup, Ministry };
inline constexpr std::array<DataFile, 5> kDataFiles = {
    DataFile::Applicant, DataFile::Lookup, DataFile::Ministry, DataFile::Parish, DataFile::Sacrament};

// File names as they are appended to a folder (without the separator), spelt as documented; a file is made
// under this name.
inline constexpr const char *kParishDbFile = "Parishio.mdb";
inline constexpr const char *kSacramentDbFile = "Sacramen.mdb";
inline constexpr const char *kApplicantDbFile = "Applican.mdb";
inline constexpr const char *kLookupDbFile = "Lookup.mdb";
inline constexpr const char *kMinistryDbFile = "Ministry.mdb";
inline constexpr const char *kSystemDbFile = "VestSys.mdb";

// A data file's documented name ("Parishio.mdb").
QString FileNameOf(DataFile file);
// The data file a file name (or the last component of a path) stands for, without regard to case.
std::optional<DataFile> DataFileNamed(const QString &fileNameOrPath);

// The path of the file in the folder whose name matches without regard to case ("" when there is none), as
// the database layer matches data-file names.
QString FindFileNoCase(const QString &folder, const QString &fileName);
// The file's path in the folder as it is spelt on disk when it is there, else the folder and the name given
// (where it would be made).
QString PathNoCase(const QString &folder, const QString &fileName);
QString DataFilePath(const QString &folder, DataFile file);
// Whether the folder holds any of the five data files.
bool HoldsDataFiles(const QString &folder);

// Moves a finished file into place under its own name, never replacing a file that is there already
// (whatever the case of its name); false when the name is taken or the move fails (errno then says why).
[[nodiscard]] bool MoveIntoPlace(const QString &fromPath, const QString &toPath);

} // namespace vestrel::datastore
