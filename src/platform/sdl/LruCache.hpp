#pragma once
// A bounded cache: entries by key, each with a cost (bytes); once there are more than `maxEntries`
// or their costs add up to more than `maxCost`, the least recently used ones go through `drop`.

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <utility>

namespace zelvuna {

template <class Key, class Value>
class LruCache {
 public:
  LruCache(size_t maxEntries, size_t maxCost, std::function<void(Value&)> drop)
      : maxEntries_(maxEntries), maxCost_(maxCost), drop_(std::move(drop)) {}
  ~LruCache() { Clear(); }
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // The entry for `key`, now the most recently used; nullptr when there is none.
  Value* Find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->value;
  }

  Value& Put(const Key& key, Value value, size_t cost) {
    if (auto it = index_.find(key); it != index_.end()) Remove(it);
    order_.push_front(Entry{key, std::move(value), cost});
    index_[key] = order_.begin();
    cost_ += cost;
    // The newest entry stays even when it alone is over the budget.
    while (order_.size() > 1 && (order_.size() > maxEntries_ || cost_ > maxCost_))
      Remove(index_.find(order_.back().key));
    return order_.front().value;
  }

  void Clear() {
    for (Entry& e : order_) drop_(e.value);
    order_.clear();
    index_.clear();
    cost_ = 0;
  }

  size_t Size() const { return order_.size(); }
  size_t Cost() const { return cost_; }

 private:
  struct Entry {
    Key key;
    Value value;
    size_t cost;
  };
  using Iterator = typename std::list<Entry>::iterator;

  void Remove(typename std::map<Key, Iterator>::iterator it) {
    Iterator e = it->second;
    drop_(e->value);
    cost_ -= e->cost;
    order_.erase(e);
    index_.erase(it);
  }

  size_t maxEntries_;
  size_t maxCost_;
  std::function<void(Value&)> drop_;
  std::list<Entry> order_;  // most recently used first
  std::map<Key, Iterator> index_;
  size_t cost_ = 0;
};

}  // namespace zelvuna
