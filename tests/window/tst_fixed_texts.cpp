#include "language.h"
#include "window_fixture.h"

#include <QTest>

using morvik::test::Window;

// The texts that the window shows alike in every language: its empty caption and the option
// buttons' and check boxes' empty ones (their legends are in the background picture), the credit
// and its tool tip, the close label and its tool tip, the picture's number text, and the tray's
// tool tips in sliding mode. CTest runs this under an English locale, a Czech one and one the game
// has no translation for.
class TestFixedTexts : public QObject {
    Q_OBJECT

private slots:
    void sameInEveryLanguage();
};

void TestFixedTexts::sameInEveryLanguage()
{
    Window w;
    // The language is really in use: what a screen reader hears of the "x" is said in it.
    const bool czech = qEnvironmentVariable("LANG").startsWith("cs_");
    QCOMPARE(w.gameWindow.closeLabel->accessibleName(), czech ? QString::fromUtf8("Zavřít") : QString("Close"));

    const QString close = QString::fromUtf8("Vysko\u010d...");
    const QString credit = "Quilb from VELTO in 25/10/00";
    const auto expect = [](const char *what, const QString &got, const QString &fixed) {
        QVERIFY2(got == fixed, qPrintable(QString("%1 reads '%2', not '%3'").arg(what, got, fixed)));
    };
    expect("the window's caption", w.gameWindow.windowTitle(), "");
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
             w.gameWindow.slidingButton, w.gameWindow.assemblyButton, w.gameWindow.idleButton, w.gameWindow.musicSwitch, w.gameWindow.effectsSwitch})
        expect("a button's caption", b->text(), "");
    expect("the number before a game", w.gameWindow.pictureNumber->text(), "X");
    expect("the credit", w.gameWindow.credit->text(), "Velto 25.11.00");
    expect("the credit's tool tip", w.gameWindow.credit->toolTip(), credit);
    expect("the close label", w.gameWindow.closeLabel->text(), "x");
    expect("the close label's tool tip", w.gameWindow.closeLabel->toolTip(), close);
    expect("the close label's description", w.gameWindow.closeLabel->accessibleDescription(), close);

    w.gameWindow.slidingClicked();
    expect("the number of the first picture", w.gameWindow.pictureNumber->text(), " 1");
    for (int n = 0; n < 99; ++n)
        expect("a tray tool tip in sliding mode", w.gameWindow.tray->toolTip(n),
               QString(" %1 =  %2, %3").arg(n).arg(n % 10).arg(n / 10));
    // No other control has a tool tip of its own that a translation could change.
    QStringList tips;
    for (const QWidget *widget : w.gameWindow.findChildren<QWidget *>())
        if (!widget->toolTip().isEmpty())
            tips << widget->toolTip();
    tips.sort();
    QCOMPARE(tips, QStringList({credit, close}));
}

int main(int argc, char **argv)
{
    morvik::Language language;
    morvik::Application app(argc, argv);
    language.install();
    TestFixedTexts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fixed_texts.moc"
