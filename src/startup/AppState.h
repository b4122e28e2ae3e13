#pragma once

#include "db/Database.h"

#include <QString>
#include <QtGlobal>

namespace vestrel::startup {

// The note pad that Tools > Note Pad and the record windows open, kept beside VestSys.mdb.
inline constexpr const char *kNotepadFile = "Notepad.doc";

// The program-wide values that start-up reads and the forms share. One instance lives for the
// whole run and is handed to every form that needs it; the members keep their historic names.
struct AppState
{
    // Folder of the executable: Reports/ and Church.bmp lie there, and the supplied VestSys.mdb and
    // Notepad.doc that the first start copies to the user's folder.
    QString programDir;
    // Folder of VestSys.mdb and the note pad, chosen when the program starts (PlaceSystemFiles); empty stands
    // for the program folder.
    QString systemDir;
    // The data folder while the church row names none (DefaultDataFolder), chosen when the program starts;
    // empty stands for the program folder.
    QString defaultDataDir;

    // Church defaults from the System row.
    QString gChurchName;
    QString gChurchStreet;
    QString gChurchCity;
    QString gChurchProv;
    QString gChurchZip;
    QString gTaxNumber;
    QString gDataDir;
    QString gChurchReligion;
    QString gPastor;
    QString gChurchPhone;
    QString gChurchFax;
    QString gChurchEMail;
    QString gStateOrProvince;
    QString gDefaultLanguage;
    QString gCurrentYear;
    QString gEditor;

    // Pick lists on (1) or off (0); mirrored in the Onlookup setting.
    qint16 gLookupOn = 0;
    // -1 from the main window's loading until start-up or the login sets it.
    qint16 gAccessLevel = -1;
    // Set by Tools > Special Characters when the target is a combo box.
    bool gSpCharInCombo = false;

    // Text constants.
    QString gQuote = QStringLiteral("\"");
    QString gCR = QStringLiteral("\r");
    QString gTab = QStringLiteral("\t");

    // Lookup.mdb as the start-up upgrade left it open; the repair form closes it before repairing it.
    db::Database gLookupDb;

    // File names appended to a folder to name a data file.
    QString gParishDbFile = QStringLiteral("/Parishio.mdb");
    QString gLookupDbFile = QStringLiteral("/Lookup.mdb");
    QString gApplicantDbFile = QStringLiteral("/Applican.mdb");
    QString gSacramentDbFile = QStringLiteral("/Sacramen.mdb");

    QString DataDirWhenUnset() const { return defaultDataDir.isEmpty() ? programDir : defaultDataDir; }
    QString SystemDir() const { return systemDir.isEmpty() ? programDir : systemDir; }
    QString SystemDbPath() const { return SystemDir() + QStringLiteral("/VestSys.mdb"); }
    QString ChurchPicturePath() const { return programDir + QStringLiteral("/Church.bmp"); }
    QString NotepadPath() const { return SystemDir() + u'/' + QLatin1String(kNotepadFile); }
    // "City, Province": the line under the church name on the main window and the about box.
    QString CityAndProvince() const { return gChurchCity + QStringLiteral(", ") + gChurchProv; }
};

} // namespace vestrel::startup
