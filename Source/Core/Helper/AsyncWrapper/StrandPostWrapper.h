#pragma once

#include "Core/Helper/AsyncWrapper/IStrand.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace kxasyncwrapper
{

namespace StrandPostWrapperDetail
{

// The number of leading arguments the callable takes: boost::bind results drop surplus
// arguments themselves, and for other callables the trailing ones are dropped here, as an
// asynchronous operation may report more than the completion needs.
template <typename Callable, typename Tuple, typename Indices>
struct IsInvocableWithPrefix;

template <typename Callable, typename Tuple, std::size_t... I>
struct IsInvocableWithPrefix<Callable, Tuple, std::index_sequence<I...>>
  : std::is_invocable<Callable&, std::tuple_element_t<I, Tuple>&...>
{
};

template <typename Callable, typename Tuple, std::size_t N>
constexpr std::size_t ArgumentsTaken()
{
  if constexpr (IsInvocableWithPrefix<Callable, Tuple, std::make_index_sequence<N>>::value)
    return N;
  else
  {
    static_assert(N > 0, "StrandPostWrapper: the callable takes none of the arguments");
    return ArgumentsTaken<Callable, Tuple, N - 1>();
  }
}

template <typename Callable, typename Tuple, std::size_t... I>
void InvokeWithPrefix(Callable& callable, Tuple& arguments, std::index_sequence<I...>)
{
  callable(std::get<I>(arguments)...);
}

} // namespace StrandPostWrapperDetail

// A completion handler that runs its callable on a strand: calling it posts the callable, with
// copies of the arguments, onto the strand and returns at once.
template <typename Callable>
class StrandPostWrapper
{
public:
  StrandPostWrapper(boost::shared_ptr<IStrand> strand, Callable callable)
    : m_Strand(std::move(strand))
    , m_Callable(std::move(callable))
  {
  }

  template <typename... Args>
  void operator()(Args&&... args) const
  {
    using Arguments = std::tuple<std::decay_t<Args>...>;
    constexpr std::size_t taken =
        StrandPostWrapperDetail::ArgumentsTaken<Callable, Arguments, std::tuple_size<Arguments>::value>();
    m_Strand->Post([callable = m_Callable, arguments = Arguments(std::forward<Args>(args)...)]() mutable {
      StrandPostWrapperDetail::InvokeWithPrefix(callable, arguments, std::make_index_sequence<taken>());
    });
  }

private:
  boost::shared_ptr<IStrand> m_Strand;
  Callable m_Callable;
};

template <typename Callable>
StrandPostWrapper<std::decay_t<Callable>> MakeStrandPostWrapper(boost::shared_ptr<IStrand> strand, Callable&& callable)
{
  return StrandPostWrapper<std::decay_t<Callable>>(std::move(strand), std::forward<Callable>(callable));
}

} // namespace kxasyncwrapper
