#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <stdexcept>

namespace erp::connection {

// A log file that could not be created, opened, written or closed.
class LogWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The daily notification log in the folder "LogPDV" beside the host program: a header line
// (a text with "INICIO"), time-stamped lines, and a closing line (a text with "FIM")
// followed by a blank line.
class LogFile {
public:
    using Clock = std::function<QDateTime()>;

    // `hostFolder` is the folder of the host program's executable; `clock` gives local time.
    LogFile(QString hostFolder, Clock clock);

    // Appends one entry to today's file: "Notificacoes_" + yymmdd + ".txt" when `prefix` is
    // empty, otherwise prefix + yymmdd + ".txt". A folder that cannot be created is skipped
    // silently; once it exists, a file that cannot be written raises LogWriteError. A prefix
    // with a folder separator or ".." is refused (LogWriteError) before anything is written;
    // line breaks inside the message are written as CR LF.
    void save(const QString& message, const QString& prefix) const;

    QString folderPath() const;
    QString filePath(const QString& prefix, const QDateTime& now) const;

    // The folder of the running process's main program (not of this library).
    static QString hostExecutableFolder();

private:
    QString hostFolder_;
    Clock clock_;
};

} // namespace erp::connection
