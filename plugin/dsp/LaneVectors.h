#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace plim
{
// Four doubles treated as one value, for lane loops whose state must stay in
// registers across samples, where the vectoriser would otherwise fall back to
// scalar code. Each operation is the IEEE operation on every lane, in the
// order written, so every build gives the same results.
struct DoubleLanes
{
    static constexpr std::size_t size = 4;
#if defined(__GNUC__)
    typedef double Native __attribute__ ((vector_size (32)));
    typedef float NativeFloats __attribute__ ((vector_size (16)));
    // Read straight from memory, so the conversion takes its operand from there.
    typedef float UnalignedFloats __attribute__ ((vector_size (16), aligned (4), may_alias));
    Native v;

    // x - 0 is x for every x, and lets the compiler broadcast in one instruction.
    static DoubleLanes broadcast (double x) noexcept { return { x - Native {} }; }
    static DoubleLanes load (const double* p) noexcept
    {
        DoubleLanes r;
        std::memcpy (&r.v, p, sizeof (r.v));
        return r;
    }
    static DoubleLanes fromFloats (const float* p) noexcept
    {
        NativeFloats f;
        std::memcpy (&f, p, sizeof (f));
        return { __builtin_convertvector(f, Native) };
    }
    void store (double* p) const noexcept { std::memcpy (p, &v, sizeof (v)); }
    void storeFloats (float* p) const noexcept
    {
        const auto f = __builtin_convertvector(v, NativeFloats);
        std::memcpy (p, &f, sizeof (f));
    }
    friend DoubleLanes operator/ (DoubleLanes a, DoubleLanes b) noexcept { return { a.v / b.v }; }
    friend DoubleLanes operator+ (DoubleLanes a, DoubleLanes b) noexcept { return { a.v + b.v }; }
    friend DoubleLanes operator- (DoubleLanes a, DoubleLanes b) noexcept { return { a.v - b.v }; }
    friend DoubleLanes operator* (DoubleLanes a, DoubleLanes b) noexcept { return { a.v * b.v }; }
    friend DoubleLanes operator- (DoubleLanes a) noexcept { return { -a.v }; }
#else
    double v[size];

    static DoubleLanes broadcast (double x) noexcept { return { { x, x, x, x } }; }
    static DoubleLanes load (const double* p) noexcept
    {
        DoubleLanes r;
        std::memcpy (r.v, p, sizeof (r.v));
        return r;
    }
    static DoubleLanes fromFloats (const float* p) noexcept
    {
        return { { static_cast<double> (p[0]), static_cast<double> (p[1]), static_cast<double> (p[2]), static_cast<double> (p[3]) } };
    }
    void store (double* p) const noexcept { std::memcpy (p, v, sizeof (v)); }
    void storeFloats (float* p) const noexcept
    {
        for (std::size_t i = 0; i < size; ++i)
            p[i] = static_cast<float> (v[i]);
    }
    friend DoubleLanes operator/ (DoubleLanes a, DoubleLanes b) noexcept
    {
        return each (a, b, [] (double x, double y) { return x / y; });
    }
    template <typename Op>
    static DoubleLanes each (DoubleLanes a, DoubleLanes b, Op op) noexcept
    {
        DoubleLanes r;
        for (std::size_t i = 0; i < size; ++i)
            r.v[i] = op (a.v[i], b.v[i]);
        return r;
    }
    friend DoubleLanes operator+ (DoubleLanes a, DoubleLanes b) noexcept
    {
        return each (a, b, [] (double x, double y) { return x + y; });
    }
    friend DoubleLanes operator- (DoubleLanes a, DoubleLanes b) noexcept
    {
        return each (a, b, [] (double x, double y) { return x - y; });
    }
    friend DoubleLanes operator* (DoubleLanes a, DoubleLanes b) noexcept
    {
        return each (a, b, [] (double x, double y) { return x * y; });
    }
    friend DoubleLanes operator- (DoubleLanes a) noexcept
    {
        return each (a, a, [] (double x, double) { return -x; });
    }
#endif
};

// Eight floats treated as one value, in the same way.
struct FloatLanes
{
    static constexpr std::size_t size = 8;
#if defined(__GNUC__)
    typedef float Native __attribute__ ((vector_size (32)));
    Native v;

    static FloatLanes broadcast (float x) noexcept { return { x - Native {} }; }
    static FloatLanes load (const float* p) noexcept
    {
        FloatLanes r;
        std::memcpy (&r.v, p, sizeof (r.v));
        return r;
    }
    void store (float* p) const noexcept { std::memcpy (p, &v, sizeof (v)); }
    friend FloatLanes operator+ (FloatLanes a, FloatLanes b) noexcept { return { a.v + b.v }; }
    friend FloatLanes operator- (FloatLanes a, FloatLanes b) noexcept { return { a.v - b.v }; }
    friend FloatLanes operator* (FloatLanes a, FloatLanes b) noexcept { return { a.v * b.v }; }
    friend FloatLanes operator* (FloatLanes a, float b) noexcept { return { a.v * b }; }
    // As std::max: b where a < b, else a.
    friend FloatLanes max (FloatLanes a, FloatLanes b) noexcept { return { a.v < b.v ? b.v : a.v }; }
    friend FloatLanes abs (FloatLanes a) noexcept { return { a.v < 0.0f ? -a.v : a.v }; }
    // a where the mask's lane is not 0, else b.
    static FloatLanes select (const std::int32_t* mask, FloatLanes a, FloatLanes b) noexcept
    {
        typedef std::int32_t Mask __attribute__ ((vector_size (32)));
        Mask m;
        std::memcpy (&m, mask, sizeof (m));
        return { m != 0 ? a.v : b.v };
    }
    // Whether a > b in any lane: a few whole-word ORs, which stay in vector registers.
    friend bool anyGreater (FloatLanes a, FloatLanes b) noexcept
    {
        typedef int Mask __attribute__ ((vector_size (32)));
        const Mask m = a.v > b.v;
        unsigned long long words[4];
        std::memcpy (words, &m, sizeof (words));
        return ((words[0] | words[1]) | (words[2] | words[3])) != 0;
    }
#else
    float v[size];

    static FloatLanes broadcast (float x) noexcept
    {
        FloatLanes r;
        for (auto& lane : r.v)
            lane = x;
        return r;
    }
    static FloatLanes load (const float* p) noexcept
    {
        FloatLanes r;
        std::memcpy (r.v, p, sizeof (r.v));
        return r;
    }
    void store (float* p) const noexcept { std::memcpy (p, v, sizeof (v)); }
    template <typename Op>
    static FloatLanes each (FloatLanes a, FloatLanes b, Op op) noexcept
    {
        FloatLanes r;
        for (std::size_t i = 0; i < size; ++i)
            r.v[i] = op (a.v[i], b.v[i]);
        return r;
    }
    friend FloatLanes operator+ (FloatLanes a, FloatLanes b) noexcept
    {
        return each (a, b, [] (float x, float y) { return x + y; });
    }
    friend FloatLanes operator- (FloatLanes a, FloatLanes b) noexcept
    {
        return each (a, b, [] (float x, float y) { return x - y; });
    }
    friend FloatLanes operator* (FloatLanes a, FloatLanes b) noexcept
    {
        return each (a, b, [] (float x, float y) { return x * y; });
    }
    friend FloatLanes max (FloatLanes a, FloatLanes b) noexcept
    {
        return each (a, b, [] (float x, float y) { return x < y ? y : x; });
    }
    static FloatLanes select (const std::int32_t* mask, FloatLanes a, FloatLanes b) noexcept
    {
        FloatLanes r;
        for (std::size_t i = 0; i < size; ++i)
            r.v[i] = mask[i] != 0 ? a.v[i] : b.v[i];
        return r;
    }
#endif
};

inline FloatLanes laneMax (FloatLanes a, FloatLanes b) noexcept { return max (a, b); }

// Sixteen floats, worked on as two vectors of eight: the probes and the input
// of the loudness matcher, one lane each. Held as plain floats with an
// alignment of their own, so every build lays them out alike (a vector type's
// alignment follows the instruction set a function is built for).
struct ProbeLanes
{
    static constexpr std::size_t size = 2 * FloatLanes::size;
    alignas (32) float lanes[size];

    static ProbeLanes broadcast (float x) noexcept { return of (FloatLanes::broadcast (x), FloatLanes::broadcast (x)); }
    static ProbeLanes load (const float* p) noexcept
    {
        ProbeLanes r;
        std::memcpy (r.lanes, p, sizeof (r.lanes));
        return r;
    }
    void store (float* p) const noexcept { std::memcpy (p, lanes, sizeof (lanes)); }
    FloatLanes low() const noexcept { return FloatLanes::load (lanes); }
    FloatLanes high() const noexcept { return FloatLanes::load (lanes + FloatLanes::size); }
    static ProbeLanes of (FloatLanes low, FloatLanes high) noexcept
    {
        ProbeLanes r;
        low.store (r.lanes);
        high.store (r.lanes + FloatLanes::size);
        return r;
    }
    friend ProbeLanes operator+ (ProbeLanes a, ProbeLanes b) noexcept { return of (a.low() + b.low(), a.high() + b.high()); }
    friend ProbeLanes operator- (ProbeLanes a, ProbeLanes b) noexcept { return of (a.low() - b.low(), a.high() - b.high()); }
    friend ProbeLanes operator* (ProbeLanes a, ProbeLanes b) noexcept { return of (a.low() * b.low(), a.high() * b.high()); }
    friend ProbeLanes laneMax (ProbeLanes a, ProbeLanes b) noexcept { return of (max (a.low(), b.low()), max (a.high(), b.high())); }
};
} // namespace plim
