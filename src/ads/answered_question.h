// A yes/no question the adverts ask of the game and a module above them answers: the
// answering module sets the query when it wakes, and without one the answer is no. The
// query must be safe to call after whoever set it has gone. Each question (its Tag) keeps
// its own answer.
#pragma once

#include <functional>
#include <utility>

namespace dz {

template <class Tag>
class AnsweredQuestion {
 public:
  static void SetQuery(std::function<bool()> answer) { Answer() = std::move(answer); }

 protected:
  static bool Ask() {
    const std::function<bool()>& answer = Answer();
    return answer && answer();
  }

 private:
  static std::function<bool()>& Answer() {
    static std::function<bool()> answer;
    return answer;
  }
};

}  // namespace dz
