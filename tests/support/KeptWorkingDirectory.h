// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

// Opening and saving lists moves the working directory into the test's own
// folders; each test gets back the directory it started in.
class KeptWorkingDirectory : public testing::Test
{
protected:
    void SetUp() override { m_saved = std::filesystem::current_path(); }
    void TearDown() override { std::filesystem::current_path(m_saved); }

private:
    std::filesystem::path m_saved;
};
