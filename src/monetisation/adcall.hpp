#pragma once

#include "platform/core/routine.hpp"
#include "platform/core/schema.hpp"

#include <string>

namespace tarmac {

// Shows the ad service's default placement once, as soon as the service is initialised and
// that placement is ready. It never initialises the service: another ad component does.
class adcall : public Component {
  public:
    static void describe(Schema<adcall>& s);

    std::string gameId;         // declared for the scenes; never read
    bool enableTestMode = true; // declared for the scenes; never read

    void start() override;

  private:
    Routine show_when_ready();
};

} // namespace tarmac
