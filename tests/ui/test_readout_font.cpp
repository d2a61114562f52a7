// The tempo readout shows every tempo whole inside its box, at every screen width, in the
// segment face and in the face that stands in for it where the segment fonts are missing.
#include "tests/support/program_fixture.h"
#include "tests/support/test_main.h"
#include "toolkit/components/tpanel.h"
#include "ui/main_window/tform1.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

using namespace tempolumen;

namespace {

// The rightmost column holding anything but the readout's black; -1 when there is none.
int inkRight(const QImage& image) {
    const QRgb black = qRgb(0, 0, 0);
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != black) {
                return x;
            }
        }
    }
    return -1;
}

// The readout's text as its panel draws it, in a box three times as wide: nothing cut off.
QImage unclipped(const toolkit::TPanel& panel) {
    QImage image(panel.width() * 3, panel.height(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(panel.font());
    painter.setPen(panel.effectiveFont().Color);
    painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     panel.Caption());
    return image;
}

// Puts the tempo at bpm through the window's own step handlers.
void stepTo(test::ProgramFixture& program, int bpm) {
    if (bpm < 3000) {
        program.state.Bpm = static_cast<std::uint16_t>(bpm + 20);
        program.form().ner(nullptr);
    } else {
        program.state.Bpm = static_cast<std::uint16_t>(bpm - 20);
        program.form().upp(nullptr);
    }
}

} // namespace

class TestReadoutFont : public QObject {
    Q_OBJECT
private slots:
    // The run under a font set without the segment faces says so; the face must be the one
    // expected for the fonts this run has.
    void theFaceIsTheOneExpected() {
        const QByteArray expected = qgetenv("TEMPOLUMEN_TEST_READOUT_FACE");
        QVERIFY2(!expected.isEmpty(),
                 "TEMPOLUMEN_TEST_READOUT_FACE names the face this run expects");
        test::ProgramFixture program(640, 480);
        program.create();
        QCOMPARE(QFontInfo(program.form().Panel2->font()).family(), QString::fromUtf8(expected));
    }

    void everyTempoFitsItsBox_data() {
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<int>("bpm");
        for (int width : {640, 800, 1024, 1280, 1366, 1600, 1920, 2560, 3200, 3840}) {
            for (int bpm : {20, 120, 1000, 1980, 3000}) {
                QTest::addRow("%d wide, %d BPM", width, bpm) << width << bpm;
            }
        }
    }

    void everyTempoFitsItsBox() {
        QFETCH(int, screenWidth);
        QFETCH(int, bpm);
        test::ProgramFixture program(screenWidth, screenWidth * 3 / 4);
        program.create();
        stepTo(program, bpm);
        const toolkit::TPanel& readout = *program.form().Panel2;
        QCOMPARE(readout.Caption(), QString::number(bpm));

        const QImage whole = unclipped(readout);
        const int textRight = inkRight(whole);
        QVERIFY2(textRight >= 0, "the readout shows something");
        QVERIFY2(textRight < readout.width(),
                 qPrintable(QStringLiteral("the text ends at column %1 of a box %2 wide")
                                .arg(textRight)
                                .arg(readout.width())));
        // What the panel really shows is that same text, nothing of it cut off.
        const QImage shown = const_cast<toolkit::TPanel&>(readout).grab().toImage().convertToFormat(
            QImage::Format_RGB32);
        QCOMPARE(shown, whole.copy(0, 0, readout.width(), readout.height()));
        QVERIFY(program.errors.isEmpty());
    }
};

TEMPOLUMEN_TEST_MAIN(TestReadoutFont)
#include "test_readout_font.moc"
