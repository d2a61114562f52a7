// Build-time tool: writes a picture (here the program's XPM icon) as a PNG for the icon theme,
// so resources/program_icon.xpm stays the one source of the 32 x 32 icon.
// Usage: icon_to_png <input picture> <output.png>

#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <input picture> <output.png>\n", argv[0]);
        return 2;
    }
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    if (picture.isNull()) {
        std::fprintf(stderr, "icon_to_png: cannot read %s\n", argv[1]);
        return 1;
    }
    // Full RGBA keeps the transparent corners without a palette.
    if (!picture.convertToFormat(QImage::Format_ARGB32)
             .save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "icon_to_png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
