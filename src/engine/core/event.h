#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace eng {

/// A list of handlers. Invoke calls the handlers present when it starts; a handler removed
/// meanwhile is skipped.
template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  /// Returns an id for Remove.
  int Add(Handler h) {
    handlers_.push_back({++lastId_, std::move(h)});
    return lastId_;
  }
  void Remove(int id) {
    for (auto& e : handlers_)
      if (e.first == id) e.second = nullptr;
    std::erase_if(handlers_, [](const auto& e) { return !e.second; });
  }
  bool Has(int id) const {
    for (const auto& e : handlers_)
      if (e.first == id) return true;
    return false;
  }
  void Clear() { handlers_.clear(); }
  size_t Count() const { return handlers_.size(); }
  void Invoke(Args... args) {
    std::vector<int> ids;
    for (const auto& e : handlers_) ids.push_back(e.first);
    for (int id : ids) {
      for (auto& e : handlers_) {
        if (e.first != id) continue;
        Handler h = e.second;  // the handler may remove itself
        if (h) h(args...);
        break;
      }
    }
  }

 private:
  int lastId_ = 0;
  std::vector<std::pair<int, Handler>> handlers_;
};

}  // namespace eng
