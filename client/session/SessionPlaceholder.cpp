// Keeps the session library non-empty until its first module lands.
namespace session_placeholder { int unused = 0; }
