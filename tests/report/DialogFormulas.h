#pragma once

namespace vestrel::test {

// Slot texts and selections as the report dialogs build them ("Sel= " marks a selection formula).
inline const char *const kDialogFormulas[] = {
    "Name= {Children.First Name} + ' ' + {Children.Last Name}",
    "Name= if {Children.FamilyID} = {Members.FamilyID} and {Children.ID} = {Members.ID} then {Children.Last "
    "Name} + ' ' + {Children.First Name}",
    "Name= if (IsNull({Spouse.First Name})) then {Parishioners.First Name} + ' ' + {Parishioners.Last Name} "
    "else if {Parishioners.Last Name} = {Spouse.Last Name} then {Parishioners.First Name} + ' and ' + "
    "{Spouse.First Name} + ' ' + {Parishioners.Last Name} else {Parishioners.First Name} + ' ' + "
    "{Parishioners.Last Name} + ' and ' + {Spouse.First Name} + ' ' + {Spouse.Last Name}",
    "Name= If(IsNull({Spouse.Last Name})) then {Parishioners.Last Name} + ', ' +{Parishioners.First Name} "
    "else if {Parishioners.Last Name} = {Spouse.Last Name} then {Parishioners.Last Name}+ ', ' + "
    "{Parishioners.First Name} + ' and ' +{Spouse.First Name} else {Parishioners.Last Name} + ', "
    "'+{Parishioners.First Name} + ' and ' + {Spouse.Last Name} + ', '+{Spouse.First Name}",
    "Name= if(not IsNull({Children.First Name})) then {Parishioners.Salutation} else ''",
    "Name= if(IsNull({Children.First Name})) then '' else if(IsNull({Spouse.First Name})) then "
    "{Parishioners.First Name} + ' ' + {Parishioners.Last Name} else if ({Parishioners.Last Name} = "
    "{Spouse.Last Name}) then {Parishioners.First Name}+ ' and ' + {Spouse.First Name} + ' ' "
    "+{Parishioners.Last Name} else {Parishioners.First Name} + ' '+{Parishioners.Last Name} + ' and ' + "
    "{Spouse.First Name} + ' '+{Spouse.Last Name}",
    "Name= if not isnull({Members.FamilyID}) then if {Members.ID} = 0 then {Parishioners.Last Name} + ', ' + "
    "{Parishioners.First Name} else '' else ''",
    "Name= if({Members.ID} = -1 and {Members.FamilyID} = {Spouse.ID}) then {Spouse.Last Name} + ', ' + "
    "{Spouse.First Name} else ''",
    "SpouseName= If({Spouse.Occupation} = \"Nurse\") then {Spouse.First Name} + ' ' + {Spouse.Last Name} "
    "else ''",
    "Name= {Members.First Name}+' '+{Members. Last Name}",
    "Name= {Members.Last Name}+', '+{Members. First Name}",
    "Envel= if {Pledges.Amount} = 0 then '' else {Parishioners.Envelope}",
    "ChurchName= \"St. Mary's Parish\"",
    "ChurchAddress= ''",
    "Printing Date= PrintDate",
    "Dear = \"\"",
    "PrintingDate= \"14 December 2026\"",
    "aName = {Parishioners.Salutation}",
    "StartPage= 1",
    "Change= 0",
    "SchedTitle= ' '",
    "Title = 'Baptism Demographic Profile'",
    "bStart= 101",
    "Content1= {Parishioners.Street No}+' '+{Parishioners.Street Name}+', '+{Parishioners.City}",
    "Sel= {Parishioners.Envelope} <> '     ' and {Parishioners.Total Donations} = 0",
    "Sel= {Parishioners.Occupation} = \"Nurse\" Or {Spouse.Occupation} = \"Nurse\"",
    "Sel= Month({Parishioners.Wedding Date}) * 100 + Day({Parishioners.Wedding Date}) >= 101 and "
    "Month({Parishioners.Wedding Date}) * 100 + Day({Parishioners.Wedding Date}) <= 131",
    "Sel= {Donations.Donation Date} = Date(2026,12,14)",
    "Sel= {Pledges.Amount} > 0 and {Pledges.Amount} = {Pledges.Paid} and {Pledges.Fund} = 'A'",
    "Sel= {Donations.Amount} >= 20.5 and {Donations.Amount} <= 100",
    "Sel= {Baptism.Baptism Date} >=  Date(1997,1,1) and {Baptism.Baptism Date} <=  Date(1997,12,31)",
    "Sel= IsNull({Parishioners.Telephone}) and  Not IsNull({Parishioners.Work Phone})",
    "Sel= {Parishioners.Baptized} = true",
    "Sel= {Members.Ministry Name} = \"Choir\" and {Members.Inactive} = False and {Members.Last Name} <> ''",
    "Sel= {Ministries.Name} <> ' '",
    "Sel= {Parishioners.Total Donations} <> 0 ",
    "Sel= {Mass.Stipend ID} = 42",
    "Groom= {Marriage.Groom Last Name} + ' ' + {Marriage.Groom First Name}",
    "Bride= {Marriage.Bride First Name} + ' ' + {Marriage.Bride Last Name}",
    "School= \"School: St. Patrick's\"",
    "Title= \"Masses for John O'Neil\"",
    "SpecialName= \"Building Fund\"",
    "SpecialCode= 'B'",
    "FundCode= {Funds.Code}",
    "Field1= \"Telephone\"",
    "Content2= {Parishioners.Telephone}",
    "Sel= {Pledges.Schedule} = \"Monthly\" and {Pledges.Amount} = {Pledges.Paid}",
    "Sel= {Confirmation.School} = \"St. Patrick\"",
    "Sel= {Baptism.Sex} = 'F'",
    "Sel= {Marriage.Wedding Date} >= Date(1997,5,1) and {Marriage.Wedding Date} <= Date(1997,9,30)",
    "Sel= {Stipend.Payment Date} >= Date(2026,1,1) and {Stipend.Payment Date} <= Date(2026,12,31)",
    "Sel= {Mass.Mass Date} >= Date(2026,1,1) and {Mass.Mass Date} <= Date(2026,12,31)",
    "Sel= {Profile.Date} >= Date(2026,1,1)",
    "Sel= {Parishioners.Group} = \"Choir\" and {Parishioners.Team} = \"B\"",
    "Sel= {Children.Last Name} >= 'A' and {Children.Last Name} <= 'Zzz'",
    "Sel= {Spouse.Last Name} >= 'A'",
    // The criterion builder's answers.
    "Sel= {Parishioners.Birth Date} >=  Date(1960,1,1) and {Parishioners.Birth Date} <=  Date(1960,12,31) "
    "and  "
    "Not IsNull({Parishioners.Telephone})",
    "Sel= {Parishioners.City} = \"Kingston\" or {Parishioners.Envelope} >= \"    10\"",
    "Sel= IsNull({Parishioners.Work Phone}) or {Parishioners.Baptized} = TRUE",
};

} // namespace vestrel::test
