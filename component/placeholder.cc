// Placeholder until the real sources land; remove it then.
namespace { [[maybe_unused]] int placeholder; }
