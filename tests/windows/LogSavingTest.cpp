// The save of a log: the file is written whole or not at all, and a file already there keeps
// what it held when the save fails.

#include "LogSaving.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray ContentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

void WriteEarlier(const QString& path) {
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier log\n");
}

TEST(LogSavingTest, ASaveReplacesAnEarlierFileWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("log.csv");
    WriteEarlier(path);
    const std::string text(300000, 'x');
    QString error;
    ASSERT_TRUE(WriteWholeFile(path, text, error)) << error.toStdString();
    EXPECT_EQ(ContentOf(path).toStdString(), text);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"log.csv"});
}

// Failures that need no permissions (CI runs as root, who may write anywhere): a folder that is
// not there, and a path that names a folder, where the finished file cannot be renamed to.
TEST(LogSavingTest, AFailedSaveSaysWhyAndLeavesNothingHalfWritten) {
    struct Case {
        const char* name;
        const char* path;
    };
    const Case cases[] = {
        {"a folder that is not there", "missing/log.csv"},
        {"a path that is a folder", "folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
        WriteEarlier(dir.filePath("folder/kept"));
        QString error;
        EXPECT_FALSE(WriteWholeFile(dir.filePath(c.path), "a log\n", error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
        EXPECT_EQ(ContentOf(dir.filePath("folder/kept")), "an earlier log\n");
    }
}

} // namespace
