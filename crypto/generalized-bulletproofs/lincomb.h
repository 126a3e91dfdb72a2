// Circuit variables and linear combinations of them.
//
// A constraint of an arithmetic circuit is a linear combination of variables
// plus a constant that must equal zero. Terms are kept exactly as they were
// added: never merged, never dropped for a zero coefficient, so the same
// variable may appear several times and its coefficients act as their sum.
// The highest indices are maxima over every term ever added and are only
// ever raised.
//
// A combination holds public coefficients only and is released without
// wiping. Its operations take the combination by value and return it, so
// chains of them reuse one set of lists; on a named combination they work on
// a copy and leave it unchanged.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>

#include "crypto/ed25519/ff.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {

// One wire of a circuit: a multiplication gate's left input, right input or
// output, a position inside a vector commitment, or the value of a Pedersen
// commitment. `commitment` is meaningful for CG only and is 0 otherwise.
struct Variable {
  enum class Kind : uint8_t { aL = 0, aR = 1, aO = 2, CG = 3, V = 4 };

  Kind kind;
  size_t commitment;
  size_t index;

  // Left input of multiplication gate i.
  static constexpr Variable aL(size_t i) { return {Kind::aL, 0, i}; }
  // Right input of multiplication gate i.
  static constexpr Variable aR(size_t i) { return {Kind::aR, 0, i}; }
  // Output of multiplication gate i.
  static constexpr Variable aO(size_t i) { return {Kind::aO, 0, i}; }
  // Position `index` inside vector commitment number `commitment`.
  static constexpr Variable CG(size_t commitment, size_t index) { return {Kind::CG, commitment, index}; }
  // The value of Pedersen commitment number i.
  static constexpr Variable V(size_t i) { return {Kind::V, 0, i}; }

  friend constexpr bool operator==(const Variable&, const Variable&) = default;
};

template <Field F>
class LinComb {
 public:
  // (index, coefficient).
  using Term = std::pair<size_t, F>;
  using Terms = Vec<Term>;
  // Commitment number -> its (position, coefficient) terms, ascending.
  using CgTerms = std::map<size_t, Terms, std::less<size_t>, HeapAllocator<std::pair<const size_t, Terms>>>;

  // The empty combination: no terms, no highest indices, constant zero.
  LinComb() = default;
  static LinComb new_() { return LinComb(); }

  // The combination 1 * v.
  static LinComb from_variable(Variable v) { return LinComb().term(F::ONE, v); }

  // Appends coefficient * v to the list of v's kind and raises the highest
  // indices v reaches; a zero coefficient is stored like any other.
  LinComb term(const F& coefficient, Variable v) && {
    switch (v.kind) {
      case Variable::Kind::aL:
        raise(highest_generator_index_, v.index);
        al_terms_.emplace_back(v.index, coefficient);
        break;
      case Variable::Kind::aR:
        raise(highest_generator_index_, v.index);
        ar_terms_.emplace_back(v.index, coefficient);
        break;
      case Variable::Kind::aO:
        raise(highest_generator_index_, v.index);
        ao_terms_.emplace_back(v.index, coefficient);
        break;
      case Variable::Kind::CG:
        raise(highest_commitment_, v.commitment);
        raise(highest_generator_index_, v.index);
        cg_terms_[v.commitment].emplace_back(v.index, coefficient);
        break;
      case Variable::Kind::V:
        raise(highest_v_index_, v.index);
        v_terms_.emplace_back(v.index, coefficient);
        break;
    }
    return std::move(*this);
  }
  LinComb term(const F& coefficient, Variable v) const& { return LinComb(*this).term(coefficient, v); }

  // The combination with c added to its constant.
  LinComb add_constant(const F& c) && {
    constant_ += c;
    return std::move(*this);
  }
  LinComb add_constant(const F& c) const& { return LinComb(*this).add_constant(c); }

  // self + other: other's terms appended after self's in each list (per
  // commitment for CG terms), highest indices the larger of both, constants
  // summed.
  friend LinComb operator+(LinComb self, const LinComb& other) {
    self.append(other, false);
    return self;
  }

  // self - other: as self + other with every coefficient taken from other
  // negated and other's constant subtracted.
  friend LinComb operator-(LinComb self, const LinComb& other) {
    self.append(other, true);
    return self;
  }

  // Every coefficient and the constant multiplied by s; the terms, their
  // order and the highest indices are unchanged, also for s = 0.
  friend LinComb operator*(LinComb self, const F& s) {
    for (Terms* list : {&self.al_terms_, &self.ar_terms_, &self.ao_terms_, &self.v_terms_}) scale(*list, s);
    for (auto& [commitment, list] : self.cg_terms_) scale(list, s);
    self.constant_ *= s;
    return self;
  }

  // The highest aL, aR or aO index and CG position among all terms ever
  // added, if any.
  std::optional<size_t> highest_generator_index() const { return highest_generator_index_; }
  // The highest CG commitment number, if there is a CG term.
  std::optional<size_t> highest_commitment() const { return highest_commitment_; }
  // The highest V index, if there is a V term.
  std::optional<size_t> highest_v_index() const { return highest_v_index_; }
  const Terms& al_terms() const { return al_terms_; }
  const Terms& ar_terms() const { return ar_terms_; }
  const Terms& ao_terms() const { return ao_terms_; }
  const Terms& v_terms() const { return v_terms_; }
  const CgTerms& cg_terms() const { return cg_terms_; }
  const F& constant() const { return constant_; }

 private:
  // An absent value becomes k; a present one becomes the larger of it and k.
  static void raise(std::optional<size_t>& highest, size_t k) {
    if (!highest || *highest < k) highest = k;
  }
  static void raise(std::optional<size_t>& highest, const std::optional<size_t>& other) {
    if (other) raise(highest, *other);
  }

  static void append_terms(Terms& to, const Terms& from, bool negate) {
    for (const auto& [index, coefficient] : from) to.emplace_back(index, negate ? -coefficient : coefficient);
  }

  static void scale(Terms& list, const F& s) {
    for (auto& term : list) term.second *= s;
  }

  void append(const LinComb& other, bool negate) {
    raise(highest_generator_index_, other.highest_generator_index_);
    raise(highest_commitment_, other.highest_commitment_);
    raise(highest_v_index_, other.highest_v_index_);
    append_terms(al_terms_, other.al_terms_, negate);
    append_terms(ar_terms_, other.ar_terms_, negate);
    append_terms(ao_terms_, other.ao_terms_, negate);
    for (const auto& [commitment, list] : other.cg_terms_) append_terms(cg_terms_[commitment], list, negate);
    append_terms(v_terms_, other.v_terms_, negate);
    if (negate) {
      constant_ -= other.constant_;
    } else {
      constant_ += other.constant_;
    }
  }

  std::optional<size_t> highest_generator_index_;
  std::optional<size_t> highest_commitment_;
  std::optional<size_t> highest_v_index_;
  Terms al_terms_;
  Terms ar_terms_;
  Terms ao_terms_;
  Terms v_terms_;
  CgTerms cg_terms_;
  F constant_ = F::ZERO;
};

// Adds coefficient * weight to accumulator[index] for each (index,
// coefficient) term in order, and returns the highest index touched (0 for no
// terms). An index not below the accumulator's length is fatal ("index out of
// bounds"); the terms before it have been added by then. F is taken from
// the weight, so vectors of either kind convert to the spans.
template <Field F>
size_t accumulate_vector(std::type_identity_t<std::span<F>> accumulator,
                         std::type_identity_t<std::span<const std::pair<size_t, F>>> terms, const F& weight) {
  size_t highest = 0;
  for (const auto& [index, coefficient] : terms) {
    if (index >= accumulator.size()) panic_index_out_of_bounds(accumulator.size(), index);
    accumulator[index] += coefficient * weight;
    highest = std::max(highest, index);
  }
  return highest;
}

}  // namespace fcmp
