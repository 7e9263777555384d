#pragma once

// Bytes that peers make us hold, counted against a limit. A budget may draw on a parent as well
// (an object's budget on the process's), so that a charge has to fit both: a peer that opens
// many objects, each under its own cap, still cannot take more than the process allows.
//
// Thread-safe; budgets are shared by objects on different strands. Lowering the limit below what
// is held refuses new charges until enough is given back. A budget must outlive its charges and
// its children.

#include <atomic>
#include <cstdint>

namespace kxhelper
{

class ByteBudget
{
public:
  // Bytes held against a budget, given back when the charge is resized down, released, or
  // destroyed. Move-only.
  class Charge
  {
  public:
    Charge() = default;
    explicit Charge(ByteBudget& budget)
      : m_Budget(&budget)
    {
    }
    Charge(Charge&& other) noexcept;
    Charge& operator=(Charge&& other) noexcept;
    Charge(const Charge&) = delete;
    Charge& operator=(const Charge&) = delete;
    ~Charge() { Release(); }

    // Holds exactly `bytes` from now on. Growing can fail: false, and the charge is unchanged.
    // Shrinking always succeeds. A charge without a budget holds nothing and always succeeds.
    bool Resize(uint64_t bytes);
    bool Grow(uint64_t bytes);
    void Release() { Resize(0); }
    uint64_t GetSize() const { return m_Size; }

  private:
    ByteBudget* m_Budget = nullptr;
    uint64_t m_Size = 0;
  };

  explicit ByteBudget(uint64_t limit, ByteBudget* parent = nullptr);
  ByteBudget(const ByteBudget&) = delete;
  ByteBudget& operator=(const ByteBudget&) = delete;

  // Takes the bytes from this budget and every parent, or from none of them.
  bool TryTake(uint64_t bytes);
  void GiveBack(uint64_t bytes);

  uint64_t GetUsed() const { return m_Used.load(std::memory_order_relaxed); }
  uint64_t GetLimit() const { return m_Limit.load(std::memory_order_relaxed); }
  void SetLimit(uint64_t limit) { m_Limit.store(limit, std::memory_order_relaxed); }

private:
  std::atomic<uint64_t> m_Used{0};
  std::atomic<uint64_t> m_Limit;
  ByteBudget* const m_Parent;
};

} // namespace kxhelper
