/*
 * Ties a store's transaction to a scope: the constructor begins it, and either commit or the
 * destructor ends it.
 */
#include "platform/store/prefs.hpp"

#include <stdexcept>

namespace tarmac {

PrefsTransaction::PrefsTransaction(Prefs& prefs) : m_prefs(prefs) {
    if (prefs.m_in_transaction) throw std::logic_error("progress store transactions do not nest");
    prefs.begin_transaction();
    prefs.m_in_transaction = true;
    m_open = true;
}

PrefsTransaction::~PrefsTransaction() {
    if (!m_open) return;
    m_prefs.m_in_transaction = false;
    m_prefs.rollback_transaction();
}

void PrefsTransaction::commit() {
    if (!m_open) throw std::logic_error("the progress store transaction has already ended");
    // Closed first, so that when the store's commit undoes the writes and throws, the destructor
    // does not roll back again.
    m_open = false;
    m_prefs.m_in_transaction = false;
    m_prefs.commit_transaction();
}

} // namespace tarmac
