#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace erp::ui {

struct SaveFileRequest {
    QString caption;
    QString folder;      // where the dialog opens
    QString fileName;    // the name it suggests
    QStringList filters; // "Description (*.ext)", the first one selected
};

struct SaveFileChoice {
    QString path;
    int filter = 0; // index into the request's filters
};

// Answers save dialogs from a queue instead of a person, as MessageScript answers message
// boxes: every request is recorded, and a dialog nobody expected is a failure (reported
// through onFailure) answered as if cancelled.
class SaveFileScript {
public:
    SaveFileScript& choose(const QString& path, int filter = 0);
    SaveFileScript& cancel();

    std::optional<SaveFileChoice> answer(const SaveFileRequest& request);

    const std::vector<SaveFileRequest>& requests() const { return requests_; }
    const QStringList& failures() const { return failures_; }
    int pending() const { return int(queue_.size()); }

    std::function<void(const QString&)> onFailure;

private:
    struct Answer {
        bool chosen;
        SaveFileChoice choice;
    };
    std::deque<Answer> queue_;
    std::vector<SaveFileRequest> requests_;
    QStringList failures_;
};

// Every "save as" dialog of the product goes through here: Qt's file dialog, or the installed
// script. An existing file is not confirmed here; the caller asks through MessageService.
class SaveFileDialog {
public:
    static std::optional<SaveFileChoice> ask(const SaveFileRequest& request);

    static void setScript(std::shared_ptr<SaveFileScript> script);
    static std::shared_ptr<SaveFileScript> script();
};

// Installs a script for the lifetime of this object and puts the previous one back afterwards.
class ScopedSaveFileScript {
public:
    ScopedSaveFileScript();
    ~ScopedSaveFileScript();
    ScopedSaveFileScript(const ScopedSaveFileScript&) = delete;
    ScopedSaveFileScript& operator=(const ScopedSaveFileScript&) = delete;

    SaveFileScript& operator*() const { return *script_; }
    SaveFileScript* operator->() const { return script_.get(); }

private:
    std::shared_ptr<SaveFileScript> script_;
    std::shared_ptr<SaveFileScript> previous_;
};

} // namespace erp::ui
