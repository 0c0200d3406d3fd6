#pragma once

// The Qt window's test case, whose slots are split over the files beside this one by what
// they look at: the controls, the conversion, and the drops and the UV window.

#include <QByteArray>
#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "fixture/TagBuilder.h"
#include "loader/LoadedTag.h"
#include "platform/FileSystem.h"
#include "ui/WindowHarness.h"
#include "uvlayout/UvLayout.h"

namespace quarvel {

namespace testing {

// One lightmap that claims this many materials past the end of a file of about a kilobyte:
// every one of them loads, named "g_".
inline fixture::Tag TagOfManyNames(std::uint32_t names) {
    fixture::Tag tag;
    tag.lightmaps.push_back(fixture::Lightmap{{}, names});
    return tag;
}

inline QByteArray Contents(const QString& path) {
    return QByteArray::fromStdString(fixture::FileContents(FileSystemPath(path)));
}

inline std::vector<UvLayoutStats> CoreUvStats(const QString& tagPath) {
    NoNames names;
    const LoadedTag tag = LoadTag(FileSystemPath(tagPath), names);
    return CheckUvLayouts(tag.image, tag.set, kDefaultUvSize);
}

}  // namespace testing

using fixture::TagWithLightmaps;
using testing::Contents;
using testing::CoreUvStats;
using testing::Harness;
using testing::TagOfManyNames;

class frmMainTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void startState();
    void controlsFollowTheDesign_data();
    void controlsFollowTheDesign();
    void windowIsFixedWithCloseBoxOnly();
    void focusFollowsTheDesignOrder();
    void renderingShowsBannerAroundBlackPanel();
    void textsFitTheirControls();

    void listShowsNamesInLoaderOrder();
    void listOfManyNamesReachesTheLast();
    void progressFollowsLightmaps_data();
    void progressFollowsLightmaps();
    void convertSavesWhatTheCoreMakes();
    void saveToAPipeNobodyReadsWarnsAtOnce();
    void checkBoxesChangeNoByte_data();
    void checkBoxesChangeNoByte();
    void selectingAnItemDoesNothing();
    void exitAndCloseEndWithoutQuestion_data();
    void exitAndCloseEndWithoutQuestion();

    void droppedLocalFileOpensAndOtherDropsAreIgnored_data();
    void droppedLocalFileOpensAndOtherDropsAreIgnored();
    void pathGivenToTheWindowOpensAsADrop();
    void uvLayoutWithoutTagSaysSo();
    void uvLayoutShowsThePagesOfTheLoadedTag();
    void uvLayoutAnswersThePointerTheWheelAndTheToggles();

private:
    QString InDir(const QString& name) const { return dir_->InDir(name); }
    QString WriteTag(const QString& name, const fixture::Tag& tag) const {
        return dir_->WriteTag(name, tag);
    }
    QStringList DirEntries() const {
        return QDir(dir_->Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    std::unique_ptr<testing::TagFolder> dir_;
};

}  // namespace quarvel
