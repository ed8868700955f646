#pragma once
#include <gtest/gtest.h>

#include <memory>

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
        services = std::make_unique<gui::Services>(*window, fp.ports(), table);
        screen = std::make_unique<gui::MainScreen>(*services);
        mainScreen = screen->root();
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        screen.reset();
        window.reset();
        services.reset();
    }

    QPushButton* button(const char* name) { return child<QPushButton>(window.get(), name); }

    FakePlatform fp;
    TranslationTable table;
    std::unique_ptr<gui::AppWindow> window;
    std::unique_ptr<gui::Services> services;
    std::unique_ptr<gui::MainScreen> screen;
    QWidget* mainScreen = nullptr;
};

}  // namespace quorvane::testing
