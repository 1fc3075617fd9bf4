/*
 * Tests of morvik::Sound that hand it two RecordingPlayers writing every call into one shared log,
 * so each test compares the exact order of operations Sound sends to the effects and music
 * players. Before each test, init empties the log and resets the start folder and effect command.
 * Rows cover the sequence for each cue, the effects and music switches, music setup, the loop
 * watch's restart point, and how audio::filled fills a line's placeholders.
 */
#include "audio_module.h"
#include "sound.h"

#include <QtTest>

using morvik::Cue;

namespace {

// A player that writes every operation it receives into a log shared by both players.
class RecordingPlayer : public morvik::Player {
public:
    // log_ is a reference, so the list must outlive the player; the name prefixes each entry so
    // the two players' calls can be told apart in the one list.
    RecordingPlayer(QString name, QStringList &log) : name_(std::move(name)), log_(log) {}

    void setCommand(const std::string &command) override { record("command " + QString::fromStdString(command)); }
    void setFileName(const std::string &path) override { record("file " + QString::fromStdString(path)); }
    // The query itself is logged as "position?", so tests also check how often Sound asks; the
    // answer is whatever the test stored in position_.
    std::int32_t position() override
    {
        record("position?");
        return position_;
    }
    void setPosition(std::int16_t position) override { record("position " + QString::number(position)); }
    void setFlag(bool flag) override { record(flag ? "flag true" : "flag false"); }
    void setLevel(std::int16_t level) override { record("level " + QString::number(level)); }

    // Public so loopWatch can set what Sound reads back; it starts at 0.
    std::int32_t position_ = 0;

private:
    // Each entry reads "<name> <operation>", e.g. "effects command stop".
    void record(const QString &operation) { log_ << name_ + " " + operation; }

    QString name_;
    QStringList &log_;
};

}  // namespace

class TestSound : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Only the log and these two Sound fields are reset here; musicPlayer.position_ keeps the
        // value the last loopWatch row stored.
        log.clear();
        sound.startFolder = "/home/player/morvik";
        sound.effectCommand = "play";
    }

    void cueSequence_data()
    {
        QTest::addColumn<Cue>("cue");
        QTest::addColumn<QString>("startFolder");
        QTest::addColumn<QString>("effectCommand");
        QTest::addColumn<QStringList>("expected");
        const QString dir = "/home/player/morvik";
        // Every cue is expected as stop, then the file, then the current effect command. The file
        // is the start folder, a slash and the cue's name, so a folder of "/" gives "//done.wav".
        QTest::newRow("move") << Cue::Move << dir << "play"
                              << QStringList{"effects command stop", "effects file " + dir + "/move.wav", "effects command play"};
        QTest::newRow("pick and put") << Cue::PickAndPut << dir << "play"
                                      << QStringList{"effects command stop", "effects file " + dir + "/no.wav", "effects command play"};
        QTest::newRow("correct piece") << Cue::CorrectPiece << dir << "play"
                                       << QStringList{"effects command stop", "effects file " + dir + "/Yes.wav", "effects command play"};
        QTest::newRow("completion") << Cue::Completion << dir << "play"
                                    << QStringList{"effects command stop", "effects file " + dir + "/done.wav", "effects command play"};
        // With effects off, the file is still set, and "stop" is sent where "play" would be.
        QTest::newRow("effects off still loads the file") << Cue::Move << dir << "stop"
                                                          << QStringList{"effects command stop", "effects file " + dir + "/move.wav", "effects command stop"};
        QTest::newRow("root directory doubles the separator") << Cue::Completion << "/" << "play"
                                                              << QStringList{"effects command stop", "effects file //done.wav", "effects command play"};
        QTest::newRow("directory without the files") << Cue::PickAndPut << "/nowhere" << "play"
                                                     << QStringList{"effects command stop", "effects file /nowhere/no.wav", "effects command play"};
    }

    void cueSequence()
    {
        QFETCH(Cue, cue);
        QFETCH(QString, startFolder);
        QFETCH(QString, effectCommand);
        QFETCH(QStringList, expected);
        sound.startFolder = startFolder.toStdString();
        sound.effectCommand = effectCommand.toStdString();
        sound.play(cue);
        QCOMPARE(log, expected);
    }

    // The box's value decides; nothing is sent, and the change shows only at the next cue.
    void effectsSwitch_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("after");
        // Only the value 1 gives "play"; 0, 2 and -1 all give "stop", whatever the command was
        // before.
        QTest::newRow("checked") << "stop" << 1 << "play";
        QTest::newRow("checked again") << "play" << 1 << "play";
        QTest::newRow("unchecked") << "play" << 0 << "stop";
        QTest::newRow("grayed") << "play" << 2 << "stop";
        QTest::newRow("negative") << "play" << -1 << "stop";
    }

    void effectsSwitch()
    {
        QFETCH(QString, before);
        QFETCH(int, value);
        QFETCH(QString, after);
        sound.effectCommand = before.toStdString();
        sound.switchEffects(value);
        QCOMPARE(QString::fromStdString(sound.effectCommand), after);
        // switchEffects sends nothing at all; the new command shows only as the last entry of the
        // next cue.
        QVERIFY(log.isEmpty());
        sound.play(Cue::Move);
        QCOMPARE(log.last(), "effects command " + after);
    }

    void musicSetUp_data()
    {
        QTest::addColumn<QString>("startFolder");
        QTest::addColumn<QString>("song");
        QTest::newRow("home") << "/home/player/morvik" << "/home/player/morvik/ST.Mid";
        QTest::newRow("root") << "/" << "//ST.Mid";
    }

    void musicSetUp()
    {
        QFETCH(QString, startFolder);
        QFETCH(QString, song);
        sound.startFolder = startFolder.toStdString();
        sound.setUpMusic();
        // setUpMusic's order: the song's file, play, music level 300, effects level 1000, then the
        // flag set true.
        QCOMPARE(log, (QStringList{"music file " + song, "music command play", "music level 300",
                                   "effects level 1000", "music flag true"}));
    }

    void musicSwitch_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("command");
        QTest::newRow("checked") << 1 << "play";
        // Music is stopped with "STOP" in upper case, unlike the effects' "stop"; 2 counts as
        // unchecked here too.
        QTest::newRow("unchecked") << 0 << "STOP";
        QTest::newRow("grayed") << 2 << "STOP";
    }

    void musicSwitch()
    {
        QFETCH(int, value);
        QFETCH(QString, command);
        sound.switchMusic(value);
        QCOMPARE(log, QStringList{"music command " + command});
    }

    void loopWatch_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("restarts");
        QTest::newRow("start") << 0 << false;
        // 86800 itself does not restart, while 86801 does, so a restart needs a position strictly
        // above 86800; a negative position never restarts.
        QTest::newRow("just before the loop point") << 86799 << false;
        QTest::newRow("at the loop point") << 86800 << false;
        QTest::newRow("just past the loop point") << 86801 << true;
        QTest::newRow("far past") << 2000000000 << true;
        QTest::newRow("negative") << -1 << false;
    }

    void loopWatch()
    {
        QFETCH(int, position);
        QFETCH(bool, restarts);
        musicPlayer.position_ = position;
        sound.loopWatch();
        // Every call asks the position exactly once; a restart then adds a seek to 0 followed by
        // play.
        QStringList expected{"music position?"};
        if (restarts)
            expected << "music position 0" << "music command play";
        QCOMPARE(log, expected);
    }

    // A line's %1 and %2 take what they stand for in one pass, byte for byte.
    void linesAreFilled_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QByteArray>("filled");
        // Each row gives the line, what %1 and %2 stand for, and the expected result.
        QTest::newRow("both") << QByteArray("cannot play %1: %2") << QByteArray("a.wav") << QByteArray("gone")
                              << QByteArray("cannot play a.wav: gone");
        QTest::newRow("in another order") << QByteArray("%2 (%1)") << QByteArray("a") << QByteArray("b")
                                          << QByteArray("b (a)");
        QTest::newRow("nothing to fill") << QByteArray("the device is gone") << QByteArray("x") << QByteArray()
                                         << QByteArray("the device is gone");
        QTest::newRow("no second given") << QByteArray("back (%1)%2") << QByteArray("pulse") << QByteArray()
                                         << QByteArray("back (pulse)");
        // Filling happens in one pass, so placeholders brought in by the arguments are left as
        // they are: "%1: %2" with "%2%1" and "%1" gives "%2%1: %1".
        QTest::newRow("details holding %1 and %2") << QByteArray("%1: %2") << QByteArray("%2%1") << QByteArray("%1")
                                                   << QByteArray("%2%1: %1");
        // Only %1 and %2 are replaced: "%3" and a lone "%" stay, and in "%%1" the first "%" is
        // kept while "%1" becomes "x".
        QTest::newRow("other percent signs") << QByteArray("100% %3 %%1 %") << QByteArray("x") << QByteArray()
                                             << QByteArray("100% %3 %x %");
        // Bytes that are not UTF-8 must pass through unchanged.
        QTest::newRow("not UTF-8") << QByteArray("cannot play %1") << QByteArray("p\xE8kn\xE9") << QByteArray()
                                   << QByteArray("cannot play p\xE8kn\xE9");
    }

    void linesAreFilled()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QByteArray, filled);
        QCOMPARE(QByteArray::fromStdString(morvik::audio::filled(line.toStdString(), first.toStdString(), second.toStdString())),
                 filled);
    }

private:
    // Declared in the order log, players, sound, so each is constructed before whatever is built
    // from it.
    QStringList log;
    RecordingPlayer effectsPlayer{"effects", log};
    RecordingPlayer musicPlayer{"music", log};
    morvik::Sound sound{effectsPlayer, musicPlayer};
};

QTEST_GUILESS_MAIN(TestSound)
#include "tst_sound.moc"
