// A Stored Command file holding one statement exactly as given, any bytes included
// (the Command-file reader would have refused or changed some of them).
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "command/cmdreader.h"

inline void storeOneStatement(ZkcmRecord& cm, const std::string& text)
{
    cm.reset();
    ASSERT_EQ(cm.cmst.allocate({1}), 0);
    ASSERT_EQ(cm.cmen.allocate({1}), 0);
    ASSERT_EQ(cm.cmch.allocate({static_cast<int64_t>(text.size())}), 0);
    for (std::size_t i = 0; i < text.size(); ++i) cm.cmch(static_cast<int64_t>(i + 1)) = text[i];
    cm.ncmst = 1;
    cm.cmst(1) = 1;
    cm.cmen(1) = static_cast<int32_t>(text.size());
}
