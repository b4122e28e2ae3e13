#pragma once

#include <QString>

namespace vestrel::os {

// The folder of the program (the executable's folder): the system database, Reports/, help pages, pictures.
class ProgramFolder
{
public:
    // Tests name a temporary folder; the program uses OfExecutable().
    explicit ProgramFolder(const QString &path);
    static ProgramFolder OfExecutable();

    const QString &Path() const { return m_path; }
    // A file or folder inside the program folder ("Reports/Parish4.json", "Notepad.doc").
    QString File(const QString &name) const;

private:
    QString m_path;
};

} // namespace vestrel::os
