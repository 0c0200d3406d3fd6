// The Qt window's conversion: the list it fills, the progress it shows, and the file it saves,
// byte for byte what the core makes, with the warnings it gives when saving fails.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QListView>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <thread>

#include "export/ObjText.h"
#include "ui/frmMainTest.h"

namespace quarvel {

void frmMainTest::listShowsNamesInLoaderOrder() {
    Harness ui;
    ui.Open(WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag()));
    QCOMPARE(ui.Names(), (QStringList{"0_stone_floor", "1_metal_grate", "2_glass", "3_water"}));

    // Drawn in the list: the rows one above the other in that order, white on navy.
    QListView& list = ui.List();
    for (int row = 1; row < 4; ++row) {
        QCOMPARE(list.visualRect(list.model()->index(row, 0)).top(),
                 list.visualRect(list.model()->index(row - 1, 0)).bottom() + 1);
    }
    const QImage shown = list.viewport()->grab().toImage();
    const QRect firstRow = list.visualRect(list.model()->index(0, 0));
    bool white = false;
    for (int x = firstRow.left(); x <= firstRow.right() && !white; ++x) {
        for (int y = firstRow.top(); y <= firstRow.bottom() && !white; ++y) {
            const QColor c = shown.pixelColor(QPoint(x, y) * shown.devicePixelRatio());
            white = c.red() > 200 && c.green() > 200 && c.blue() > 200;
        }
    }
    QVERIFY2(white, "no white text in the first row");
    QVERIFY(ui.messages.warnings.empty());
}

// The list reads its rows from the table as it shows them: scrolled to the end it shows the
// last of 300,000 names.
void frmMainTest::listOfManyNamesReachesTheLast() {
    Harness ui;
    ui.Open(WriteTag("many.scenario_structure_bsp", TagOfManyNames(300'000)));
    QCOMPARE(ui.Rows(), 300'000);
    QListView& list = ui.List();
    QApplication::processEvents();  // the view lays its rows out when it next gets to it
    list.scrollToBottom();
    QApplication::processEvents();
    const QRect lastRow = list.visualRect(list.model()->index(299'999, 0));
    QVERIFY(list.viewport()->rect().contains(lastRow));
    const QModelIndex bottom = list.indexAt(lastRow.center());
    QCOMPARE(bottom.row(), 299'999);
    QCOMPARE(bottom.data().toString(), QStringLiteral("299999_"));
    QCOMPARE(list.model()->index(0, 0).data().toString(), QStringLiteral("0_"));

    ui.Open(std::nullopt);  // the prompt empties the list before it is shown
    QCOMPARE(ui.Rows(), 0);
    QVERIFY(ui.messages.warnings.empty());
}

void frmMainTest::convertSavesWhatTheCoreMakes() {
    Harness ui;
    const QString tag = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    ui.Open(tag);
    ui.Convert(InDir("mesh"));

    NoNames names;
    const LoadedTag loaded = LoadTag(FileSystemPath(tag), names);
    NoProgress progress;
    QCOMPARE(Contents(InDir("mesh.obj")),
             QByteArray::fromStdString(BuildObjText(loaded.image, loaded.set, progress).text));
    QCOMPARE(ui.prompter.asked.back().initialName, FileSystemPath(tag));
    QVERIFY(ui.messages.warnings.empty());
}

void frmMainTest::progressFollowsLightmaps_data() {
    QTest::addColumn<int>("convertedBefore");  // lightmaps of a tag converted first, 0 for none
    QTest::addColumn<int>("lightmaps");
    QTest::newRow("one lightmap") << 0 << 1;
    QTest::newRow("three lightmaps") << 0 << 3;
    QTest::newRow("two lightmaps after a tag of five") << 5 << 2;
}

void frmMainTest::progressFollowsLightmaps() {
    QFETCH(int, convertedBefore);
    QFETCH(int, lightmaps);
    Harness ui;
    if (convertedBefore > 0) {
        ui.Open(WriteTag("before.scenario_structure_bsp", TagWithLightmaps(convertedBefore)));
        ui.Convert(std::nullopt);
        QCOMPARE(ui.Bar().value(), convertedBefore);
    }
    ui.Open(WriteTag("hall.scenario_structure_bsp", TagWithLightmaps(lightmaps)));

    // Each value as the bar takes it, with the maximum it had then.
    QList<QPair<int, int>> shown;
    connect(&ui.Bar(), &QProgressBar::valueChanged, this, [&](int value) {
        shown.append({value, ui.Bar().maximum()});
    });
    ui.Convert(std::nullopt);

    // The first value and the full one, and between them rising values at the bar's pace.
    QVERIFY(shown.size() >= (lightmaps > 1 ? 2 : 1));
    QCOMPARE(shown.front(), (QPair<int, int>{1, lightmaps}));
    QCOMPARE(shown.back(), (QPair<int, int>{lightmaps, lightmaps}));
    for (qsizetype at = 1; at < shown.size(); ++at) {
        QVERIFY(shown[at - 1].first < shown[at].first);
        QCOMPARE(shown[at].second, lightmaps);
    }
    QCOMPARE(ui.Bar().minimum(), 0);
    QCOMPARE(ui.Bar().maximum(), lightmaps);
    QCOMPARE(ui.Bar().value(), lightmaps);
}

void frmMainTest::checkBoxesChangeNoByte_data() {
    QTest::addColumn<bool>("clearNormals");
    QTest::addColumn<bool>("clearTextureCoords");
    QTest::newRow("normals cleared") << true << false;
    QTest::newRow("texture coords cleared") << false << true;
    QTest::newRow("both cleared") << true << true;
}

void frmMainTest::checkBoxesChangeNoByte() {
    QFETCH(bool, clearNormals);
    QFETCH(bool, clearTextureCoords);
    Harness ui;
    ui.Open(WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag()));
    ui.Convert(InDir("both checked"));

    if (clearNormals) QTest::mouseClick(&ui.Get<QCheckBox>("Check1"), Qt::LeftButton);
    if (clearTextureCoords) QTest::mouseClick(&ui.Get<QCheckBox>("Check2"), Qt::LeftButton);
    QCOMPARE(ui.Get<QCheckBox>("Check1").isChecked(), !clearNormals);
    QCOMPARE(ui.Get<QCheckBox>("Check2").isChecked(), !clearTextureCoords);
    ui.Convert(InDir("cleared"));

    const QByteArray bothChecked = Contents(InDir("both checked.obj"));
    QVERIFY(bothChecked.contains("\r\nvn "));
    QVERIFY(bothChecked.contains("\r\nvt "));
    QCOMPARE(Contents(InDir("cleared.obj")), bothChecked);
}

void frmMainTest::selectingAnItemDoesNothing() {
    Harness ui;
    ui.Open(WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag()));
    const QStringList names = ui.Names();
    QListView& list = ui.List();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualRect(list.model()->index(2, 0)).center());
    QCOMPARE(list.currentIndex().row(), 2);
    QCOMPARE(list.selectionModel()->selectedIndexes().size(), 1);

    QCOMPARE(ui.Names(), names);
    QCOMPARE(ui.prompter.asked.size(), std::size_t{1});
    QVERIFY(ui.messages.warnings.empty());
    QCOMPARE(ui.Bar().value(), 0);
    QCOMPARE(DirEntries(), QStringList{"hall.scenario_structure_bsp"});
}

void frmMainTest::exitAndCloseEndWithoutQuestion_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("File > Exit") << true;
    QTest::newRow("close box") << false;
}

void frmMainTest::exitAndCloseEndWithoutQuestion() {
    QFETCH(bool, byMenu);
    Harness ui;
    ui.Open(WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag()));
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);

    // The program's own event loop must end: closing its only window quits it.
    QTimer::singleShot(0, &ui.window, [&] {
        if (byMenu) {
            ui.Get<QAction>("mnuFileExit").trigger();
        } else {
            ui.window.windowHandle()->close();  // what the close box asks for
        }
    });
    QCOMPARE(QApplication::exec(), 0);

    QVERIFY(!ui.window.isVisible());
    QCOMPARE(lastWindowClosed.count(), 1);
    QCOMPARE(ui.prompter.asked.size(), std::size_t{1});
    QVERIFY(ui.messages.warnings.empty());
    QCOMPARE(DirEntries(), QStringList{"hall.scenario_structure_bsp"});
}

// Saving onto a named pipe without a reader neither blocks the window nor writes anything:
// the warning names the pipe, and the window goes on working.
void frmMainTest::saveToAPipeNobodyReadsWarnsAtOnce() {
    const QString pipe = InDir("mesh.obj");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    Harness ui;
    const QString tag = WriteTag("hall.scenario_structure_bsp", fixture::FourMaterialTag());
    ui.Open(tag);

    // Should the save wait for a reader, this becomes one after a minute, so that the test
    // fails instead of hanging.
    std::atomic<bool> returned = false;
    std::atomic<bool> rescued = false;
    std::thread watchdog([&] {
        for (int tenth = 0; tenth < 600 && !returned; ++tenth) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (returned) return;
        rescued = true;
        const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
        char buffer[65536];
        while (!returned) {
            if (::read(reader, buffer, sizeof buffer) <= 0) std::this_thread::yield();
        }
        ::close(reader);
    });
    ui.Convert(InDir("mesh"));
    returned = true;
    watchdog.join();
    QVERIFY2(!rescued, "the save waited for a reader of the pipe");

    QCOMPARE(ui.messages.warnings.size(), std::size_t{1});
    const Warning& warning = ui.messages.warnings[0];
    QCOMPARE(warning.text, std::string("Cannot save the mesh."));
    QCOMPARE(DisplayPath(warning.path), pipe);
    QVERIFY2(QString::fromStdString(warning.reason).contains(QStringLiteral("reading")),
             warning.reason.c_str());

    // Still responsive: a queued event runs, and the next save to a file works.
    bool ran = false;
    QTimer::singleShot(0, &ui.window, [&] { ran = true; });
    QTRY_VERIFY(ran);
    ui.Convert(InDir("mesh2"));
    QVERIFY(QFile::exists(InDir("mesh2.obj")));
    QCOMPARE(ui.messages.warnings.size(), std::size_t{1});
}

}  // namespace quarvel
