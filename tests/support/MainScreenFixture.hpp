#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "Shell/AppContext.hpp"
#include "MainScreen.hpp"
#include "support/FakePlatform.hpp"
#include "support/GuiTesting.hpp"

namespace quorvane::testing {

// A main screen built on fake ports with a chosen translation table.
class MainScreenFixture : public ::testing::Test {
protected:
    void build(std::unordered_map<std::string, std::string> texts) {
        table = TranslationTable(std::move(texts));
        window = std::make_unique<gui::AppWindow>();
        context = std::make_unique<gui::AppContext>(*window, fp.ports(), table);
        mainScreen = gui::buildMainScreen(*context);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        context.reset();
        window.reset();
    }

    QPushButton* button(const char* name) { return child<QPushButton>(window.get(), name); }

    FakePlatform fp;
    TranslationTable table;
    std::unique_ptr<gui::AppWindow> window;
    std::unique_ptr<gui::AppContext> context;
    QWidget* mainScreen = nullptr;
};

}  // namespace quorvane::testing
