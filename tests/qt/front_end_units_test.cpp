// The Qt front end's own logic: key translation, dialog units and file
// dialog filters.
#include <QFont>
#include <QObject>
#include <QTest>

#include "core/keys.h"
#include "core/platform.h"
#include "file_dialog.h"
#include "key_table.h"
#include "modal.h"

using namespace wellory;
using namespace wellory::qt;

namespace {

KeyEventInfo Key(int qt_key, Qt::KeyboardModifiers mods = Qt::NoModifier, std::uint32_t scan = 0,
                 bool x11 = false) {
  KeyEventInfo k;
  k.qt_key = qt_key;
  k.modifiers = mods;
  k.native_scan_code = scan;
  k.x11_key_codes = x11;
  return k;
}

}  // namespace

class FrontEndUnits : public QObject {
  Q_OBJECT

 private slots:
  void virtualKeys_data() {
    QTest::addColumn<int>("qt_key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<uint>("scan");
    QTest::addColumn<bool>("x11");
    QTest::addColumn<int>("vk");
    QTest::newRow("letter") << int(Qt::Key_Z) << false << 0u << false << int('Z');
    QTest::newRow("letter Q") << int(Qt::Key_Q) << false << 0u << false << int('Q');
    QTest::newRow("digit") << int(Qt::Key_7) << false << 0u << false << int('7');
    QTest::newRow("F1") << int(Qt::Key_F1) << false << 0u << false << vk::kF1;
    QTest::newRow("F2") << int(Qt::Key_F2) << false << 0u << false << vk::kF2;
    QTest::newRow("left") << int(Qt::Key_Left) << false << 0u << false << vk::kLeft;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << false << 0u << false << vk::kPrior;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << false << 0u << false << vk::kNext;
    QTest::newRow("insert") << int(Qt::Key_Insert) << false << 0u << false << vk::kInsert;
    QTest::newRow("delete") << int(Qt::Key_Delete) << false << 0u << false << vk::kDelete;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << false << 0u << false << vk::kBack;
    QTest::newRow("space") << int(Qt::Key_Space) << false << 0u << false << vk::kSpace;
    QTest::newRow("menu key") << int(Qt::Key_Menu) << false << 0u << false << vk::kApps;
    QTest::newRow("main plus is not keypad") << int(Qt::Key_Plus) << false << 0u << false << 0xBB;
    QTest::newRow("keypad 4") << int(Qt::Key_4) << true << 0u << false << vk::kNumpad4;
    QTest::newRow("keypad 6") << int(Qt::Key_6) << true << 0u << false << vk::kNumpad6;
    QTest::newRow("keypad plus") << int(Qt::Key_Plus) << true << 0u << false << vk::kAdd;
    QTest::newRow("keypad minus") << int(Qt::Key_Minus) << true << 0u << false << vk::kSubtract;
#ifndef Q_OS_MACOS
    // NumLock off: the same key arrives as an arrow with the keypad mark.
    QTest::newRow("keypad 4 as arrow") << int(Qt::Key_Left) << true << 0u << false << vk::kNumpad4;
    QTest::newRow("keypad 6 as arrow") << int(Qt::Key_Right) << true << 0u << false << vk::kNumpad6;
#endif
    // X11 key codes name the keypad whatever the key reads as.
    QTest::newRow("x11 keypad 4 as arrow")
        << int(Qt::Key_Left) << false << 83u << true << vk::kNumpad4;
    QTest::newRow("x11 keypad plus") << int(Qt::Key_Plus) << false << 86u << true << vk::kAdd;
    QTest::newRow("x11 arrow key") << int(Qt::Key_Left) << false << 113u << true << vk::kLeft;
    QTest::newRow("unknown key") << int(Qt::Key_LaunchMail) << false << 0u << false << 0;
  }
  void virtualKeys() {
    QFETCH(int, qt_key);
    QFETCH(bool, keypad);
    QFETCH(uint, scan);
    QFETCH(bool, x11);
    QFETCH(int, vk);
    QCOMPARE(VirtualKeyFor(Key(qt_key, keypad ? Qt::KeypadModifier : Qt::NoModifier, scan, x11)),
             vk);
  }

  void releaseFindsThePressedMeaning() {
    // xdotool toggles NumLock around a keypad key: down as the digit, up as
    // the arrow. The key must not stick.
    QtKeyboard k;
    KeyTable keys;
    TakeKeyPress(k, keys, Key(Qt::Key_4, Qt::KeypadModifier, 83, true));
    QVERIFY(IsKeyDown(keys, vk::kNumpad4));
    TakeKeyRelease(k, keys, Key(Qt::Key_Left, Qt::KeypadModifier, 83, true));
    QVERIFY(!IsKeyDown(keys, vk::kNumpad4));
    QVERIFY(!IsKeyDown(keys, vk::kLeft));
    // Shift released before a digit: down as '!', up as '1', one physical key.
    TakeKeyPress(k, keys, Key(Qt::Key_Exclam, Qt::ShiftModifier, 10, true));
    QVERIFY(IsKeyDown(keys, '1'));
    TakeKeyRelease(k, keys, Key(Qt::Key_1, Qt::NoModifier, 10, true));
    QVERIFY(!IsKeyDown(keys, '1'));
  }

  void autoRepeatAndFocusLoss() {
    QtKeyboard k;
    KeyTable keys;
    TakeKeyPress(k, keys, Key(Qt::Key_Z, Qt::NoModifier, 52, true));
    QCOMPARE(QueryKey(keys, 'Z'), std::uint16_t{0x8001});
    TakeKeyPress(k, keys, Key(Qt::Key_Z, Qt::NoModifier, 52, true), true);
    QCOMPARE(QueryKey(keys, 'Z'), std::uint16_t{0x8000});
    ReleaseEveryKey(k, keys);
    QCOMPARE(QueryKey(keys, 'Z'), std::uint16_t{0});
    QVERIFY(k.down_by_scan_code.empty());
  }

  // X11 repeats a held key as a release and a press with one timestamp, and
  // Qt flags only some pairs as repeats. A key held through them stays down
  // with no new press; a real release takes effect by the next frame.
  void repeatPairsAreNoNewPress_data() {
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("queries");
    // Events: P = press, R = release (flagged repeats: p, r), each with its
    // timestamp; F = a frame 10 ms later (the held release comes of age);
    // L = focus lost. Queries: Z's state at each F (H held, P pressed too,
    // - up).
    QTest::newRow("unflagged pairs") << "P1 F R20 P20 F R40 P40 F"
                                     << "P H H";
    QTest::newRow("flagged pairs") << "P1 F r20 p20 F r40 p40 F"
                                   << "P H H";
    QTest::newRow("mixed pairs") << "P1 F R20 P20 F r40 p40 F R60 P60 F"
                                 << "P H H H";
    QTest::newRow("a real release, then a press") << "P1 F R20 F P30 F"
                                                  << "P - P";
    QTest::newRow("released and pressed between frames") << "P1 F R20 P25 F"
                                                         << "P P";
    QTest::newRow("released at once by a frame") << "P1 F R20 F F"
                                                 << "P - -";
    QTest::newRow("focus lost with a release held") << "P1 F R20 L F P20 F"
                                                    << "P - P";
  }

  void repeatPairsAreNoNewPress() {
    QFETCH(QString, events);
    QFETCH(QString, queries);
    QtKeyboard k;
    KeyTable keys;
    const KeyEventInfo z = Key(Qt::Key_Z, Qt::NoModifier, 52, true);
    std::int64_t now_ns = 0;
    QStringList seen;
    for (const QString& e : events.split(' ')) {
      const std::uint64_t ts = e.mid(1).toULongLong();
      now_ns += 1'000'000;
      switch (e[0].toLatin1()) {
        case 'P':
          TakeKeyPress(k, keys, z, false, ts);
          break;
        case 'p':
          TakeKeyPress(k, keys, z, true, ts);
          break;
        case 'R':
          HoldKeyRelease(k, keys, z, ts, now_ns);
          break;
        case 'r':
          break;  // a flagged repeat's release is not passed on
        case 'L':
          ReleaseEveryKey(k, keys);
          break;
        case 'F': {
          now_ns += 10'000'000;
          ApplyHeldRelease(k, keys, now_ns);
          const std::uint16_t state = QueryKey(keys, 'Z');
          seen << (state == 0x8001 ? "P" : state == 0x8000 ? "H" : "-");
          break;
        }
      }
    }
    QCOMPARE(seen.join(' '), queries);
  }

  void dialogUnits() {
    // The 8-point dialog font of the platform: base units 6 x 13.
    const DialogBaseUnits u{6, 13};
    QCOMPARE(DialogRectToPixels(u, 55, 16, 49, 12), QRect(83, 26, 74, 20));
    QCOMPARE(DialogRectToPixels(u, 120, 65, 0, 0).topLeft(), QPoint(180, 106));
    // Units follow the font: a larger font gives larger dialogs.
    QFont small;
    small.setPointSize(8);
    QFont large;
    large.setPointSize(16);
    const DialogBaseUnits a = BaseUnitsFor(small);
    const DialogBaseUnits b = BaseUnitsFor(large);
    QVERIFY(a.x > 0 && a.y > 0);
    QVERIFY(b.x > a.x && b.y > a.y);
  }

  void fileFilters() {
    FileDialogRequest r;
    r.filter_text = "ROM 118 Files (*.118)";
    r.filter_pattern = "*.118";
    QCOMPARE(FileDialogFilter(r), QString("ROM 118 Files (*.118)"));
    r.filter_text = "TLD Files (*.TLD)";
    r.filter_pattern = "*.TLD";
    QCOMPARE(FileDialogFilter(r), QString("TLD Files (*.TLD *.tld)"));
  }
};

QTEST_MAIN(FrontEndUnits)
#include "front_end_units_test.moc"
