#include "ui/MeshBuildThread.h"

#include <QEventLoop>
#include <QMetaObject>
#include <exception>
#include <optional>
#include <thread>
#include <utility>

namespace quarvel {

MeshBuilder OffTheWindowThread(MeshBuilder build) {
    return [build = std::move(build)](const TagImage& image, const LightmapSet& set,
                                      ProgressSink& progress) {
        std::optional<ObjText> built;
        std::exception_ptr failure;
        QEventLoop waiting;
        std::thread builder([&] {
            try {
                built = build(image, set, progress);
            } catch (...) {
                failure = std::current_exception();
            }
            // Queued after the build's last progress report, so the bar shows it first.
            QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
        });
        // The application's exit ends every event loop at once; the build is waited for all
        // the same, since it reads the tag.
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
        builder.join();
        if (failure) std::rethrow_exception(failure);
        return std::move(*built);
    };
}

}  // namespace quarvel
