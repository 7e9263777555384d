#pragma once

#include "Core/Helper/ServerMessages/IMessageBox.h"
#include "Core/Helper/ServerMessages/IMessageBoxFactory.h"
#include "Core/Helper/ServerMessages/IMessageBoxHandler.h"

#include <map>
#include <memory>
#include <vector>

class FakeMessageBox : public kxshared::IMessageBox
{
public:
  struct Button
  {
    std::wstring caption;
    ButtonCallback callback;
    int kind = 0;
  };

  void SetTitle(const std::wstring& value) override { title = value; }
  void SetMessage(const std::wstring& value) override { message = value; }
  void SetButton(MessageBoxButton button, const std::wstring& caption, const ButtonCallback& callback,
                 int kind) override
  {
    buttons[button] = Button{caption, callback, kind};
  }
  void SetDontShowAgainKey(const std::wstring& key) override { dontShowAgainKey = key; }
  void SetTimer(uint32_t seconds, MessageBoxButton button) override { timers[button] = seconds; }
  void SetBlockedForRemoteInput() override { blocked = true; }
  void ShowWithCallback(const ResultCallback& callback) override
  {
    shown = true;
    result = callback;
  }
  bool IsClosed() override { return closed; }

  std::wstring title;
  std::wstring message;
  std::wstring dontShowAgainKey;
  std::map<MessageBoxButton, Button> buttons;
  std::map<MessageBoxButton, uint32_t> timers;
  bool blocked = false;
  bool shown = false;
  bool closed = false;
  ResultCallback result;
};

class FakeMessageBoxFactory : public kxgui::IMessageBoxFactory
{
public:
  std::shared_ptr<kxshared::IMessageBox> Create(const std::wstring& title, const std::wstring& text,
                                                const std::wstring& dontShowAgainKey, int, int) override
  {
    auto box = std::make_shared<FakeMessageBox>();
    box->title = title;
    box->message = text;
    box->dontShowAgainKey = dontShowAgainKey;
    created.push_back(box);
    return box;
  }

  std::vector<std::shared_ptr<FakeMessageBox>> created;
};

class FakeMessageBoxHandler : public kxshared::IMessageBoxHandler
{
public:
  void AddMessageBox(const std::shared_ptr<kxshared::IMessageBox>& box) override { boxes.push_back(box); }

  std::vector<std::shared_ptr<kxshared::IMessageBox>> boxes;
};
