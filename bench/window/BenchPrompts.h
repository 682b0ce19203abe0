// SPDX-License-Identifier: MIT
#pragma once

// The window benchmarks' answers to the window's questions, all at once: the
// Add dialog gives the paths given, every other file dialog the file given,
// every question No, every other prompt nothing.

#include "ui/DialogPrompts.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class CBenchPrompts : public IDialogPrompts
{
public:
    CBenchPrompts(std::vector<std::string> addPaths, std::optional<std::string> strFile)
        : m_addPaths(std::move(addPaths)), m_strFile(std::move(strFile))
    {
    }

    using IDialogPrompts::ShowMessage;
    MessageAnswer ShowMessage(const QString&, MessageKind, const QString&) override
    {
        return MessageAnswer::No;
    }
    std::optional<std::size_t> ShowMessageWithButtons(const QString&, MessageKind, const QString&,
                                                      const std::vector<MessageButton>&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> AskFileName(FileDialogId, const std::string&) override
    {
        return m_strFile;
    }
    std::vector<std::string> AskFileNames(FileDialogId, const std::string&) override
    {
        return m_addPaths;
    }
    bool AskReplace(const std::string&) override { return false; }
    std::optional<COLORREF> AskColor(COLORREF) override { return std::nullopt; }
    std::optional<std::string> AskFolder(const std::string&) override { return std::nullopt; }

private:
    std::vector<std::string> m_addPaths;
    std::optional<std::string> m_strFile;
};
