// Reading and saving an initialisation file as it grows: config.ini of a given size in
// megabytes, in several shapes (nothing but line ends, comments, keys of one section, keys
// spread over many sections), read in both encodings, the tool's eleven keys set and the
// bytes made again. The time per megabyte should not grow with the size.
//
//   bench_ini_file [megabytes...]   none: 1, 10, then 40
#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <vector>

#include "data/ini_file.h"

namespace {

using data::IniFile;

struct Shape {
    const char* name;
    std::function<QByteArray(int)> line;   // the i-th line, with its end
};

QByteArray Filled(const Shape& shape, qsizetype bytes) {
    QByteArray out;
    out.reserve(bytes + 64);
    for (int i = 0; out.size() < bytes; ++i) out += shape.line(i);
    return out;
}

// Returns false when the file did not come back byte for byte or lost a key.
bool RunShape(const Shape& shape, double megabytes, IniFile::Encoding encoding, const char* encodingName) {
    const QByteArray bytes = Filled(shape, qsizetype(megabytes * 1024 * 1024));
    QElapsedTimer timer;
    timer.start();
    IniFile ini = IniFile::FromBytes(bytes, encoding);
    const double load = timer.nsecsElapsed() / 1e9;
    const bool same = ini.Bytes() == bytes;
    timer.restart();
    for (const char* section : {"源账套数据库", "目标账套数据库"})
        for (const char* key : {"服务器", "实例", "端口", "登录名", "密码", "数据库"})
            ini.SetValue(QString::fromUtf8(section), QString::fromUtf8(key), QStringLiteral("值"));
    const QByteArray saved = ini.Bytes();
    const double save = timer.nsecsElapsed() / 1e9;
    const bool kept = ini.Value(QStringLiteral("目标账套数据库"), QStringLiteral("数据库")) == QStringLiteral("值") &&
                      saved.size() > bytes.size();
    std::printf("%-22s %-8s %6.1f MB: load %7.3f s (%6.3f s/MB), set and save %7.3f s (%6.3f s/MB)%s\n", shape.name,
                encodingName, megabytes, load, load / megabytes, save, save / megabytes,
                same && kept ? "" : "  NOT KEPT");
    return same && kept;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<double> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(QString::fromLocal8Bit(argv[i]).toDouble());
    if (sizes.empty()) sizes = {1, 10, 40};
    const std::vector<Shape> shapes = {
        {"line ends", [](int) { return QByteArray("\r\n"); }},
        {"comments", [](int i) { return "; 注释 " + QByteArray::number(i) + "\r\n"; }},
        {"keys of one section",
         [](int i) { return i == 0 ? QByteArray("[其他]\r\n") : "key" + QByteArray::number(i) + "=值\r\n"; }},
        {"a section per key",
         [](int i) { return "[s" + QByteArray::number(i) + "]\r\nk=" + QByteArray::number(i) + "\r\n"; }},
    };
    bool ok = true;
    for (double megabytes : sizes)
        for (const Shape& shape : shapes) {
            ok = RunShape(shape, megabytes, IniFile::Encoding::Gb18030OrUtf8, "detected") && ok;
            ok = RunShape(shape, megabytes, IniFile::Encoding::Gb18030, "GB18030") && ok;
        }
    return ok ? 0 : 1;
}
