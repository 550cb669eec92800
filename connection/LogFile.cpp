#include "connection/LogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef _WIN32
#include <windows.h>
#endif

namespace erp::connection {

LogFile::LogFile(QString hostFolder, Clock clock) : hostFolder_(std::move(hostFolder)), clock_(std::move(clock)) {}

QString LogFile::hostExecutableFolder() {
#ifdef _WIN32
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
    return QFileInfo(QString::fromWCharArray(path, int(length))).absolutePath();
#else
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
#endif
}

QString LogFile::folderPath() const {
    QString folder = hostFolder_;
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("LogPDV/");
}

QString LogFile::filePath(const QString& prefix, const QDateTime& now) const {
    const QString day = now.toString(QStringLiteral("yyMMdd"));
    return folderPath() + (prefix.isEmpty() ? QStringLiteral("Notificacoes_") : prefix) + day + QStringLiteral(".txt");
}

namespace {

// The prefix names a file inside LogPDV and nothing else: no folder part, no way up.
void requirePlainPrefix(const QString& prefix) {
    if (prefix.contains(QLatin1Char('/')) || prefix.contains(QLatin1Char('\\')) ||
        prefix.contains(QLatin1String("..")) || prefix.contains(QChar(0)))
        throw LogWriteError(QStringLiteral("Nome de arquivo de log inválido: \"%1\" não pode conter separadores de "
                                           "pasta nem \"..\".")
                                .arg(prefix)
                                .toStdString());
}

// The file's lines end with CR LF: a line break inside the message, whichever kind it is,
// becomes one too.
QString withCrLf(const QString& message) {
    QString text = message;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

} // namespace

void LogFile::save(const QString& rawMessage, const QString& prefix) const {
    requirePlainPrefix(prefix);
    const QString folder = folderPath();
    if (!QDir().mkpath(folder))
        return;
    const QString path = filePath(prefix, clock_());

    const QString message = withCrLf(rawMessage);
    QString line;
    if (message.contains(QLatin1String("INICIO"))) {
        line = message + QStringLiteral("\r\n");
    } else if (message.contains(QLatin1String("FIM"))) {
        line = message + QStringLiteral("\r\n\r\n");
    } else {
        line = clock_().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" - ") + message +
               QStringLiteral("\r\n");
    }

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw LogWriteError(QStringLiteral("Não foi possível abrir o arquivo de log %1: %2")
                                .arg(path, file.errorString())
                                .toStdString());
    const QByteArray bytes = line.toLocal8Bit();
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw LogWriteError(QStringLiteral("Não foi possível gravar o arquivo de log %1: %2")
                                .arg(path, file.errorString())
                                .toStdString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw LogWriteError(
            QStringLiteral("Não foi possível fechar o arquivo de log %1: %2").arg(path, file.errorString()).toStdString());
}

} // namespace erp::connection
