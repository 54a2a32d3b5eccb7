#pragma once
// Every shown label under a UI object fits its box at the current screen size.
#include <gtest/gtest.h>

#include "engine/ui/ui.h"

/// Expects each non-empty active Text under `root` to fit its rect; returns how many it checked.
inline int ExpectTextsFit(eng::GameObject* root) {
  int checked = 0;
  for (eng::Text* t : root->GetComponentsInChildren<eng::Text>(false)) {
    if (t->text.empty()) continue;
    ++checked;
    EXPECT_TRUE(t->Layout().fits) << t->gameObject()->name << " \"" << t->text << "\" under "
                                  << t->transform().parent()->gameObject()->name;
  }
  return checked;
}
