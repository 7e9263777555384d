#pragma once

#include "Core/Helper/ServerMessages/IAutoUpdateNotifier.h"

#include <vector>

class FakeAutoUpdateNotifier : public kxgui::IAutoUpdateNotifier
{
public:
  void PostNotification(const std::string& name) override { posted.push_back(name); }

  std::vector<std::string> posted;
};
