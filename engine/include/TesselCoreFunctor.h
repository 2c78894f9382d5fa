#pragma once
// Functors that bind an object to one of its member functions. They are made on the heap
// in memory category 0 and owned by whoever receives them, who deletes them through the
// virtual destructor. Getters are bound as const member functions.

#include "TesselFoundationMemory.h"

#include <utility>

namespace Tessel::Core
{
struct JobData;

// Calls a member function through a pointer to member. GCC's vptr and alignment sanitizers
// check the object pointer after the adjustment for a member of a second base against the
// derived class (its vtable and its alignment) and report an error for this well-defined call,
// so both checks are off here.
template <typename C, typename F, typename... Args>
__attribute__((no_sanitize("vptr", "alignment"))) inline decltype(auto) invokeMember(C* p_Object, F p_Function, Args&&... p_Args)
{
  return (p_Object->*p_Function)(std::forward<Args>(p_Args)...);
}

class FunctorBase : public AllocatedObject<CategorizedMemoryAllocator<0>>
{
public:
  virtual ~FunctorBase() = default;
};

template <typename R, typename A>
class Functor : public FunctorBase
{
public:
  virtual R call(A p_Argument) = 0;
};

template <typename R>
class VoidFunctor : public FunctorBase
{
public:
  virtual R call() = 0;
};

template <typename R, typename A1, typename A2>
class Functor2 : public FunctorBase
{
public:
  virtual R call(A1 p_First, A2 p_Second) = 0;
};

// The member-function pointers are full pointers to member: calling through them adjusts
// the object pointer for a member of a second base.
template <typename C, typename R, typename A>
class MemberFunctor : public Functor<R, A>
{
public:
  using Function = R (C::*)(A);

  MemberFunctor(C* p_Object, Function p_Function) : object(p_Object), function(p_Function) {}
  R call(A p_Argument) override { return invokeMember(object, function, p_Argument); }

  C* object;
  Function function;
};

template <typename C, typename R>
class VoidMemberFunctor : public VoidFunctor<R>
{
public:
  using Function = R (C::*)() const;

  VoidMemberFunctor(C* p_Object, Function p_Function) : object(p_Object), function(p_Function) {}
  R call() override { return invokeMember(object, function); }

  C* object;
  Function function;
};

template <typename C, typename R, typename A1, typename A2>
class MemberFunctor2 : public Functor2<R, A1, A2>
{
public:
  using Function = R (C::*)(A1, A2);

  MemberFunctor2(C* p_Object, Function p_Function) : object(p_Object), function(p_Function) {}
  R call(A1 p_First, A2 p_Second) override { return invokeMember(object, function, p_First, p_Second); }

  C* object;
  Function function;
};

template <typename C, typename R, typename A>
class ConstMemberFunctor : public Functor<R, A>
{
public:
  using Function = R (C::*)(A) const;

  ConstMemberFunctor(C* p_Object, Function p_Function) : object(p_Object), function(p_Function) {}
  R call(A p_Argument) override { return invokeMember(object, function, p_Argument); }

  C* object;
  Function function;
};

// The per-frame job of a game state: (frame, time step, job data).
template <typename C>
class JobFunctor : public MemberFunctor2<C, unsigned int, float, JobData*>
{
public:
  using MemberFunctor2<C, unsigned int, float, JobData*>::MemberFunctor2;
};
} // namespace Tessel::Core
