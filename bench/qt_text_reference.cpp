// A minimal Qt Widgets program that shows the about dialog's texts as plain Qt widgets do: a
// sunken frame, three labels sized to their text, a read-only memo and an OK button, at the
// dialog's places and in its fonts, and nothing else (no pictures, no beat). It shows what any Qt
// program that shows this text pays before its first map: fontconfig's configuration and caches,
// Qt's font database, the faces, shaping and glyphs.
// Usage: qt_text_reference --seconds S

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// The dialog's "MS Sans Serif" and "System" are both drawn in DejaVu Sans.
QFont dialogFont(int pixels, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void addLabel(QWidget* parent, int x, int y, const QString& text, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->move(x, y);
    label->adjustSize(); // as the program sizes its labels before the map
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    for (int i = 1; i < argc; i += 2) {
        std::size_t used = 0;
        try {
            if (std::string(argv[i]) == "--seconds" && i + 1 < argc) {
                seconds = std::stod(argv[i + 1], &used);
            }
        } catch (const std::logic_error&) { // not a number, or out of range
        }
        if (used == 0 || argv[i + 1][used] != '\0') {
            std::fprintf(stderr, "usage: qt_text_reference --seconds S\n");
            return 2;
        }
    }
    // As the program runs: the xcb platform and Qt's own event dispatcher.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_NO_GLIB", "1");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Qt text reference"));
    dialog.setFixedSize(302, 298);
    dialog.setFont(dialogFont(13, false));

    auto* panel = new QFrame(&dialog);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(8, 8, 281, 257);
    addLabel(panel, 56, 8, QStringLiteral("Tempolumen"), dialogFont(13, true));
    addLabel(panel, 56, 48, QStringLiteral("© 2026 the Tempolumen makers"), dialogFont(11, true));
    addLabel(panel, 56, 64, QStringLiteral("Version 1.0.0"), dialogFont(11, true));

    auto* memo = new QPlainTextEdit(panel);
    memo->setGeometry(8, 80, 265, 169);
    memo->setReadOnly(true);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette memoColours = memo->palette();
    memoColours.setColor(QPalette::Base, QColor(0, 128, 128));
    memoColours.setColor(QPalette::Text, Qt::white);
    memo->setPalette(memoColours);
    const QStringList memoLines{
        // as the dialog's description holds them
        QStringLiteral("Tempolumen: seven lamps that"),
        QStringLiteral("chase in time with your tempo,"),
        QStringLiteral("from 20 to 3000 beats a minute."),
        QStringLiteral("Arrow buttons, Up, Down, Space,"),
        QStringLiteral("Ctrl+X and Ctrl+Y set the tempo."),
        QStringLiteral("Right-click the strip for the"),
        QStringLiteral("colours, patterns and the rest."),
        QString(),
        QStringLiteral("Free to use, copy and share."),
        QStringLiteral("Enjoy the lights!"),
        QString(),
        QString(),
        QString(),
        QStringLiteral("    "),
    };
    memo->setPlainText(memoLines.join(QLatin1Char('\n')));

    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setFont(dialogFont(11, true));
    ok->setGeometry(111, 266, 77, 27);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    ok->setFocus();

    dialog.move(361, 235); // the screen's centre, where the program puts its dialog
    dialog.show();

    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QApplication::quit);
    return app.exec();
}
