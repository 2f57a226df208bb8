#pragma once
// A form for tests: records every call the core makes, in order, and answers
// pulls and dialogs as the test scripts them.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "form/conversion_form.h"

namespace velmora::testing {

inline std::string FieldName(FormField field) { return std::to_string(static_cast<int>(field)); }

inline std::string ColorName(ColorValue color) {
    return "RGB(" + std::to_string(RedOf(color)) + "," + std::to_string(GreenOf(color)) + "," +
           std::to_string(BlueOf(color)) + ")";
}

class RecordingForm : public ConversionForm {
public:
    bool Pull() override {
        calls.push_back("pull");
        return onPull ? onPull() : true;
    }
    void Push() override { calls.push_back("push"); }
    void SetBackgroundColor(FormField field, ColorValue color) override {
        calls.push_back("bg " + FieldName(field) + " " + ColorName(color));
    }
    void SetForegroundColor(FormField field, ColorValue color) override {
        calls.push_back("fg " + FieldName(field) + " " + ColorName(color));
    }
    void ShowError(const std::string& message) override {
        calls.push_back("error");
        errors.push_back(message);
    }
    std::optional<std::string> AskPathToOpen(const FileDialogRequest& request) override {
        calls.push_back("ask open");
        requests.push_back(request);
        return pathToOpen;
    }
    std::optional<std::string> AskPathToSave(const FileDialogRequest& request) override {
        calls.push_back("ask save");
        requests.push_back(request);
        return pathToSave;
    }

    std::vector<std::string> calls;
    std::vector<std::string> errors;
    std::vector<FileDialogRequest> requests;
    std::function<bool()> onPull;  // what a pull does to the state (typed values, a failure)
    std::optional<std::string> pathToOpen;
    std::optional<std::string> pathToSave;
};

}  // namespace velmora::testing
